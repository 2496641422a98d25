// The UI's component types under their scene-file names and fields.
#include "engine/assets/asset_codecs.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

void registerUiTypes() {
    static bool done = false;
    // Repeated calls return here, so each name is registered once. Image and Slider name this
    // function a friend, which lets it bind their private fields below.
    if (done) return;
    done = true;

    // The strings in these tables are the scene-file spellings, so an enumerator can be renamed in
    // code without touching scenes, but a string cannot.
    registerEnum<TextAlign>({{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
    registerEnum<FillMethod>({{"none", FillMethod::None},
                              {"horizontal", FillMethod::Horizontal},
                              {"vertical", FillMethod::Vertical},
                              {"radial", FillMethod::Radial}});
    registerEnum<SliderDirection>({{"leftToRight", SliderDirection::LeftToRight},
                                   {"rightToLeft", SliderDirection::RightToLeft},
                                   {"bottomToTop", SliderDirection::BottomToTop},
                                   {"topToBottom", SliderDirection::TopToBottom}});

    // Scenes can give a rectangle through the "rect" object key or as a component with the fields
    // below. The checks on anchor range and order belong to the key's reader.
    registerRectKey();
    registerType<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("pos", &RectTransform::pos)
        .field("size", &RectTransform::size);
    // These are bound as plain fields: scaleFor clamps `match` itself and answers 1 when a side of
    // the reference size is zero or negative.
    registerType<Canvas>("Canvas")
        .field("referenceSize", &Canvas::referenceSize)
        .field("match", &Canvas::match)
        .field("sortingOrder", &Canvas::sortingOrder);
    // The alpha is stored as written and clamped only when combine multiplies it in.
    registerType<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("interactable", &CanvasGroup::interactable);
    registerType<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("align", &Text::align)
        .field("raycastTarget", &Text::raycastTarget);
    // "fillAmount" binds the private field and so goes round the clamp in setFillAmount; onCreate
    // makes up for it, turning 1.5 into 1.
    registerType<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount_)
        .field("fill", &Image::fill)
        .field("raycastTarget", &Image::raycastTarget)
        .method("SetNativeSize", &Image::setNativeSize);
    registerType<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("back", &Button::back)
        .field("focusFirst", &Button::focusFirst)
        .method("Click", &Button::Click)
        .method("SetInteractable", &Button::SetInteractable);
    // "value" binds value_ directly, so storing it fires no event and applies no range. The range
    // is left to onCreate, since it depends on other fields: clamping 50 while maxValue still held
    // its default of 1 would lose it.
    registerType<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .method("SetValue", &Slider::SetValue);
    // `value` is what a press sends, so two controls with -1 and 1 can steer one axis both ways.
    registerType<OnScreenAxis>("OnScreenAxis").field("axis", &OnScreenAxis::axis).field("value", &OnScreenAxis::value);
    registerType<OnScreenButton>("OnScreenButton").field("button", &OnScreenButton::button);
    // Only settings are registered; the knob offset, held flag and input source are run-time
    // state.
    registerType<OnScreenStick>("OnScreenStick")
        .field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .field("verticalAxis", &OnScreenStick::verticalAxis)
        .field("radius", &OnScreenStick::radius);
}

}  // namespace engine
