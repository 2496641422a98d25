// The UI, minimaps and the video panel as 2D quads and text.
#include "engine/render/gl/ui_drawer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/services/ads.h"
#include "engine/services/minimap.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::gl {

namespace {

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void drawImage(Painter2D& p, const UiDrawItem& item) {
    const Image& img = *item.image;
    Color c = faded(times(img.color, item.tint), item.alpha);
    std::shared_ptr<Texture> tex = img.sprite ? img.sprite->texture : nullptr;
    const Rect& r = item.rect;
    switch (img.fill) {
        case FillMethod::Horizontal: {
            Rect f = img.filledRect(r);
            p.image(f.min(), f.max(), tex, c, {0, 0}, {img.fillAmount(), 1});
            break;
        }
        case FillMethod::Vertical: {
            Rect f = img.filledRect(r);
            p.image(f.min(), f.max(), tex, c, {0, 0}, {1, img.fillAmount()});
            break;
        }
        case FillMethod::Radial: p.radial(r.min(), r.max(), tex, c, img.fillAmount()); break;
        case FillMethod::None: p.image(r.min(), r.max(), tex, c); break;
    }
}

// The keyboard focus: a bright frame just outside the widget, over everything else.
void drawFocusRing(Painter2D& p, const UiDrawItem& item) {
    const Color gold{1.0f, 0.85f, 0.2f, 1}, shade{0.05f, 0.1f, 0.2f, 0.9f};
    float w = std::max(3.0f, 4 * item.scale), g = 2 * item.scale;
    Vec2 a = item.rect.min() - Vec2{g + w, g + w}, b = item.rect.max() + Vec2{g + w, g + w};
    auto frame = [&](Vec2 lo, Vec2 hi, float t, Color c) {
        p.rect(lo, {hi.x, lo.y + t}, c);
        p.rect({lo.x, hi.y - t}, hi, c);
        p.rect({lo.x, lo.y + t}, {lo.x + t, hi.y - t}, c);
        p.rect({hi.x - t, lo.y + t}, {hi.x, hi.y - t}, c);
    };
    frame(a - Vec2{1, 1}, b + Vec2{1, 1}, w + 2, shade);
    frame(a, b, w, gold);
}

// Rich text in its rectangle: lines split at '\n' and wrapped at spaces to the
// rectangle's width, each aligned across it, the block centred top to bottom.
std::vector<std::vector<TextRun>> layoutLines(const Text& t, const FontAtlas& font, float size, float maxWidth) {
    std::vector<std::vector<TextRun>> lines(1);
    float width = 0;
    auto add = [&](std::string piece, bool bold) {
        bool space = piece == " ";
        float w = font.width(piece, size, bold);
        if (!space && width > 0 && width + w > maxWidth) {
            while (!lines.back().empty() && lines.back().back().text == " ") lines.back().pop_back();
            lines.emplace_back();
            width = 0;
        }
        if (space && lines.back().empty()) return;  // no line starts with a space
        lines.back().push_back({std::move(piece), bold});
        width += w;
    };
    for (const TextRun& run : t.runs()) {
        std::string word;
        for (char ch : run.text) {
            if (ch == '\n' || ch == ' ') {
                if (!word.empty()) add(std::move(word), run.bold);
                word.clear();
                if (ch == ' ') {
                    add(" ", run.bold);
                } else {
                    lines.emplace_back();
                    width = 0;
                }
            } else {
                word += ch;
            }
        }
        if (!word.empty()) add(std::move(word), run.bold);
    }
    return lines;
}

void drawText(Painter2D& p, const UiDrawItem& item) {
    const Text& t = *item.text;
    float size = static_cast<float>(t.fontSize) * item.scale;
    if (size <= 0) return;
    const FontAtlas& font = p.font();
    const Rect& r = item.rect;
    auto lines = layoutLines(t, font, size, r.w);
    float lineHeight = size * kLineHeight;
    float ascent = font.ascent() * size / FontAtlas::kBakeSize;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = r.y + r.h * 0.5f + blockHeight * 0.5f;
    Color c = faded(t.color, item.alpha);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float width = 0;
        for (const TextRun& run : lines[i]) width += font.width(run.text, size, run.bold);
        float x = t.align == TextAlign::Left     ? r.x
                  : t.align == TextAlign::Right ? r.x + r.w - width
                                                : r.x + (r.w - width) * 0.5f;
        // The baseline sits an ascent below the line's top, with the spare line gap split
        // above and below.
        float baseline = top - static_cast<float>(i) * lineHeight - (lineHeight - size) * 0.5f - ascent;
        for (const TextRun& run : lines[i]) x += p.text({x, baseline}, run.text, size, c, run.bold);
    }
}

// A slider that brings no fill or handle objects of its own: a track, a fill and a knob.
void drawSlider(Painter2D& p, const UiDrawItem& item, const Slider& s) {
    if (s.fillRect || s.handleRect || item.object->childCount() > 0) return;
    const Rect& r = item.rect;
    float v = s.normalizedValue();
    bool vertical = s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
    bool reversed = s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
    float a = item.alpha * (UiSystem::interactable(s) ? 1.0f : 0.5f);
    Rect track = vertical ? Rect{r.x + r.w * 0.35f, r.y, r.w * 0.3f, r.h} : Rect{r.x, r.y + r.h * 0.35f, r.w, r.h * 0.3f};
    p.rect(track.min(), track.max(), {0.1f, 0.12f, 0.16f, 0.7f * a});
    Rect fill = track;
    if (vertical) {
        fill.h = track.h * v;
        if (reversed) fill.y = track.y + track.h - fill.h;
    } else {
        fill.w = track.w * v;
        if (reversed) fill.x = track.x + track.w - fill.w;
    }
    p.rect(fill.min(), fill.max(), {0.25f, 0.75f, 1.0f, a});
    float knob = std::min(r.w, r.h) * (vertical ? 0.45f : 0.9f);
    Vec2 at = vertical ? Vec2{r.x + r.w * 0.5f, reversed ? fill.y : fill.y + fill.h}
                       : Vec2{reversed ? fill.x : fill.x + fill.w, r.y + r.h * 0.5f};
    p.disc(at, knob * 0.5f, {1, 1, 1, a});
}

// Drawn as a round pad for a thumb, unless the control's object shows an image already.
void drawControl(Painter2D& p, const UiDrawItem& item, const OnScreenControl& c) {
    if (item.object->getComponent<Image>()) return;
    const Rect& r = item.rect;
    Vec2 centre = r.center();
    float d = std::min(r.w, r.h);
    float a = item.alpha * (c.held() ? 0.55f : 0.35f);
    p.disc(centre, d * 0.5f, {1, 1, 1, a});
    if (const auto* stick = dynamic_cast<const OnScreenStick*>(&c))
        p.disc(centre + stick->knobOffset() * item.scale, d * 0.22f, {1, 1, 1, item.alpha * 0.8f});
}

Color fadeBy(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The part of the scenery picture under a view that does not turn: the window of world
// x/z the view spans, cut to what the picture covers, drawn into the matching part of the
// view's rectangle.
void drawMapGround(Painter2D& p, const Rect& rect, const MinimapView& view, const MapPicture& map, Color tint) {
    if (!map.ready() || view.rotateWithTarget || view.range <= 0) return;
    Vec3 at = view.target ? view.target->transform.position() : Vec3{};
    float perPixel = view.range / (rect.w * 0.5f);  // world units a pixel spans
    Vec2 lo{at.x - rect.w * 0.5f * perPixel, at.z - rect.h * 0.5f * perPixel};
    Vec2 hi{at.x + rect.w * 0.5f * perPixel, at.z + rect.h * 0.5f * perPixel};
    Vec2 a{std::max(lo.x, map.min.x), std::max(lo.y, map.min.y)};
    Vec2 b{std::min(hi.x, map.max.x), std::min(hi.y, map.max.y)};
    if (b.x <= a.x || b.y <= a.y) return;
    auto screen = [&](Vec2 w) { return Vec2{rect.x + (w.x - lo.x) / perPixel, rect.y + (w.y - lo.y) / perPixel}; };
    auto uv = [&](Vec2 w) { return Vec2{(w.x - map.min.x) / (map.max.x - map.min.x), (w.y - map.min.y) / (map.max.y - map.min.y)}; };
    p.picture(screen(a), screen(b), map.texture, tint, uv(a), uv(b));
}

// The followed target: an arrow pointing where it heads (up when the map turns with it).
void drawTargetMarker(Painter2D& p, const Rect& rect, const MinimapView& view, float alpha) {
    Vec2 centre = rect.center();
    float s = std::max(5.0f, rect.w * 0.05f);
    float yaw = 0;
    if (view.target && !view.rotateWithTarget) yaw = view.target->transform.eulerAngles().y * kDeg2Rad;
    Vec2 f{std::sin(yaw), std::cos(yaw)}, r{f.y, -f.x};
    auto pt = [&](float along, float side) { return centre + f * (along * s) + r * (side * s); };
    // A dark rim first, so the arrow reads over light roofs and over the water.
    p.triangle(pt(1.35f, 0), pt(-0.95f, 0.95f), pt(-0.95f, -0.95f), fadeBy({0.05f, 0.07f, 0.1f, 0.9f}, alpha));
    p.triangle(pt(1.0f, 0), pt(-0.7f, 0.65f), pt(-0.35f, 0), fadeBy(Color::white(), alpha));
    p.triangle(pt(1.0f, 0), pt(-0.35f, 0), pt(-0.7f, -0.65f), fadeBy(Color::white(), alpha));
}

void drawMinimap(Painter2D& p, const UiSystem& ui, const MinimapView& view, const MapPicture& map) {
    auto rect = ui.screenRect(view.gameObject());
    // A minimap fades with the canvas groups above it, as widgets do (the HUD hides it so).
    const float alpha = groupState(view.gameObject()).alpha;
    if (!rect || alpha <= 0) return;
    auto faded = [alpha](Color c) { return fadeBy(c, alpha); };
    float scale = rect->w / std::max(1.0f, view.size);
    if (!view.gameObject().getComponent<Image>()) {
        p.rect(rect->min(), rect->max(), faded({0.08f, 0.16f, 0.24f, 0.75f}));
        drawMapGround(p, *rect, view, map, faded({1, 1, 1, 0.92f}));
        // A thin frame keeps the map apart from the scene behind it.
        const float e = std::max(1.0f, rect->w * 0.012f);
        const Color frame = faded({0.9f, 0.93f, 0.97f, 0.8f});
        p.rect(rect->min(), {rect->max().x, rect->y + e}, frame);
        p.rect({rect->x, rect->max().y - e}, rect->max(), frame);
        p.rect(rect->min(), {rect->x + e, rect->max().y}, frame);
        p.rect({rect->max().x - e, rect->y}, rect->max(), frame);
    }
    Vec2 centre = rect->center();
    for (const MinimapItem& item : view.items()) {
        Vec2 at = centre + item.position * scale;
        if (!rect->contains(at)) continue;
        float h = item.icon->size * scale * 0.5f;
        auto tex = item.icon->sprite ? item.icon->sprite->texture : nullptr;
        if (tex) {
            p.image({at.x - h, at.y - h}, {at.x + h, at.y + h}, tex, faded(item.icon->color));
        } else {
            // A plain icon is a dot with a dark rim, so it reads over roofs and water alike.
            p.disc(at, h * 1.25f, faded({0.05f, 0.07f, 0.1f, 0.85f}));
            p.disc(at, h, faded(item.icon->color));
        }
    }
    drawTargetMarker(p, *rect, view, alpha);
}

void drawVideoPanel(Engine& engine, Painter2D& p, int width, int height) {
    auto* ads = engine.system<Ads>();
    if (!ads || !ads->showing()) return;
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    p.rect({0, 0}, {w, h}, {0.02f, 0.02f, 0.04f, 0.96f});
    float size = h / 14;
    std::string title = fmt::format("Rewarded video {}", ads->showingPlacement().value_or(0));
    std::string left = fmt::format("Reward in {:.0f} s", std::ceil(ads->secondsLeft()));
    p.text({(w - p.font().width(title, size, true)) * 0.5f, h * 0.55f}, title, size, Color::white(), true);
    p.text({(w - p.font().width(left, size * 0.6f, false)) * 0.5f, h * 0.42f}, left, size * 0.6f,
           {0.8f, 0.85f, 0.9f, 1});
}

}  // namespace

void drawUi(Engine& engine, Painter2D& p, int width, int height, const MapPicture& map) {
    auto* ui = engine.system<UiSystem>();
    if (ui) {
        ui->setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        // A minimap is drawn in the UI's order: right after its own object's widgets, so
        // panels above it cover it; a view with no widget of its own goes first.
        std::vector<const MinimapView*> drawn;
        for (MinimapView* view : engine.findObjectsOfType<MinimapView>())
            if (view->isActiveAndEnabled() && !view->gameObject().getComponent<Widget>()) {
                drawMinimap(p, *ui, *view, map);
                drawn.push_back(view);
            }
        const GameObject* last = nullptr;
        auto finishObject = [&](const GameObject* o) {
            if (!o) return;
            if (auto* view = o->getComponent<MinimapView>(); view && view->isActiveAndEnabled() &&
                                                             std::find(drawn.begin(), drawn.end(), view) == drawn.end()) {
                drawMinimap(p, *ui, *view, map);
                drawn.push_back(view);
            }
        };
        ui->visitDrawList([&](const UiDrawItem& item) {
            if (item.object != last) finishObject(last);
            last = item.object;
            if (item.focusRing) drawFocusRing(p, item);
            else if (item.image) drawImage(p, item);
            else if (item.text) drawText(p, item);
            else if (const auto* s = dynamic_cast<const Slider*>(item.widget)) drawSlider(p, item, *s);
            else if (const auto* c = dynamic_cast<const OnScreenControl*>(item.widget)) drawControl(p, item, *c);
        });
        finishObject(last);
    }
    drawVideoPanel(engine, p, width, height);
}

}  // namespace engine::gl
