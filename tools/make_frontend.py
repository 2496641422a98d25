#!/usr/bin/env python3
"""Writes the front end's scene files: content/scenes/Tap_to_play.json, MainMenu.json,
LevelSelect.json and VehicleSelection.json.

The layouts, texts, rewards and addresses live here so the four screens share one look;
the scene files are what the game reads. The level select takes its levels' objective
texts from the level table of tools/make_gameplay.py, so both scenes tell the same story.
Run it as `tools/make_frontend.py`, or with `--out DIR` to write the four files elsewhere.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"
sys.path.insert(0, str(ROOT / "tools"))
from make_gameplay import LEVELS  # noqa: E402
from ui_keys import mark_keys  # noqa: E402
import settings_panel  # noqa: E402
import frontend_art  # noqa: E402

# Our own placeholder addresses: nothing here points at anyone else's pages.
SITE = "https://bayguard.example"
ADS = {
    "storeAddress": f"{SITE}/store/bayguard",
    "developerPageAddress": f"{SITE}/games",
    "privacyPolicyAddress": f"{SITE}/privacy",
    "termsAddress": f"{SITE}/terms",
    "supportEmail": "support@bayguard.example",
    "productName": "Bayguard",
    "readySeconds": 0.5,
    "loadSeconds": 1,
    "videoSeconds": 5,
}
# The developer's other games, promoted by the exit dialog and the menu's icon.
PROMOTED = [
    ("Harbour Hop", f"{SITE}/games/harbour-hop", "example.bayguard.harbourhop", "#ff7a45"),
    ("Sky Ferry", f"{SITE}/games/sky-ferry", "example.bayguard.skyferry", "#7b61ff"),
    ("Lighthouse Keeper", f"{SITE}/games/lighthouse-keeper", "example.bayguard.lighthouse", "#21b3a6"),
]
LOADING_TEXTS = [
    "Stop the jet ski beside a civilian to take them aboard.",
    "Carry every civilian to the rescue camp, one at a time.",
    "Turn into the robot to fight, or take off as the aircraft to fly over the city.",
]
DAY_REWARDS = [100, 150, 200, 250, 300, 400, 500]
VEHICLES = [
    # name, skin texture (the level dresses the player in the same one), colours, specs
    ("Harbour Blue", "tex/skin_blue", "#2f7de1", {"Speed": 3, "Handling": 4, "Armour": 3}, "Twin water cannons"),
    ("Sunrise Yellow", "tex/skin_yellow", "#ffc21a", {"Speed": 4, "Handling": 3, "Armour": 2}, "Rapid foam blaster"),
    ("Reef Green", "tex/skin_green", "#3cc85a", {"Speed": 2, "Handling": 3, "Armour": 5}, "Heavy net launcher"),
]

WHITE, DARK, INK = "#ffffff", "#1d2b3a", "#0b1e2d"
PANEL, DIM, ACCENT = "#14324cf2", "#0b1e2dcc", "#ffb000"
GOOD, BAD, SOFT, SKY = "#3cc85a", "#e84a3c", "#dfe9f2", "#8fd3ff"
SPECS_ROOT = "/Canvas/Specs"


# ---- UI pieces ---------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot), "pos": list(pos), "size": list(size)}


def fill():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]}


def ui(name, r, components=(), children=(), active=True):
    o = {"name": name, "rect": r, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def text(name, value, r, size=28, color=WHITE, align="center", active=True):
    return ui(name, r, [{"type": "Text", "text": value, "fontSize": size, "color": color, "align": align}], active=active)


def image(name, r, color, children=(), active=True, **extra):
    return ui(name, r, [dict({"type": "Image", "color": color}, **extra)], children, active)


def call(target, method, arg=None):
    c = {"target": target, "call": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, r, calls, color=ACCENT, label_color=DARK, size=32, active=True, interactable=True, extra=()):
    b = {"type": "Button", "onClick": calls}
    if not interactable:
        b["interactable"] = False
    children = [text("Label", label, fill(), size, label_color)] if label else []
    return ui(name, r, [{"type": "Image", "color": color}, b] + list(extra), children, active)


def titled_panel(name, title, size, children, color=PANEL, active=True, title_y=None):
    ty = title_y if title_y is not None else size[1] / 2 - 55
    heading = [text("Title", title, rect((0, ty), (size[0] - 60, 70)), 44)] if title else []
    return image(name, rect((0, 0), size), color, heading + children, active=active)


def dimmer(name, children, active=False, components=()):
    """A full-screen shade: it stops touches from reaching what lies behind it."""
    return ui(name, fill(), [{"type": "Image", "color": DIM}] + list(components), children, active)


def coin_box(name="Coins", target_name="Text"):
    return image(name, rect((170, -55), (290, 80), (0, 1)), PANEL, [
        image("Icon", rect((-105, 0), (50, 50)), ACCENT, [text("Mark", "<b>C</b>", fill(), 30, DARK)]),
        text(target_name, "0", rect((35, 0), (190, 70)), 40, WHITE, "center")])


def loading_bar(name, y, width=800, anchor=(0.5, 0)):
    return image(name, rect((0, y), (width, 30), anchor), "#2c4a66", [
        image("Fill", fill(), ACCENT, fill="horizontal", fillAmount=0, raycastTarget=False)], raycastTarget=False)


def canvas(children):
    return {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720]}], "children": children}


def heading(name, value, y, width=900, size=54):
    """A screen's heading, shadowed so it reads over the bright sky."""
    return [text(f"{name}Shadow", value, rect((3, y - 3), (width, 80), (0.5, 1)), size, "#0b1e2daa"),
            text(name, value, rect((0, y), (width, 80), (0.5, 1)), size, WHITE)]


def title(y=-120, size=96):
    return [text("TitleShadow", "<b>BAYGUARD</b>", rect((5, y - 5), (1000, 130), (0.5, 1)), size, "#0b1e2d88"),
            text("Title", "<b>BAYGUARD</b>", rect((0, y), (1000, 130), (0.5, 1)), size, WHITE)]


# ---- 3D backdrop -------------------------------------------------------------------

def prim(name, mesh, pos, scale, color, rotation=None, children=None, active=True):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "material": color if color.startswith("tex/") else {"color": color}}]}
    if rotation:
        o["rotation"] = list(rotation)
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def camera(pos, rot, sky=SKY):
    return {"name": "Camera", "tag": "MainCamera", "position": list(pos), "rotation": list(rot),
            "components": [{"type": "Camera", "fieldOfView": 55, "far": 500, "clearColor": sky}]}


def sun():
    return {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "color": "#fff4e0", "intensity": 1.15}]}


def water():
    return {"name": "Water", "tag": "water", "position": [0, -0.2, 0], "scale": [40, 1, 40],
            "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": "#2a8fc9"}}]}


def skyline(z=60, count=9, spread=16):
    colours = ["#e7e1d1", "#9fc7e0", "#f0b27a", "#c3d69b", "#f4f4f4"]
    blocks = []
    for i in range(count):
        h = 6 + (i * 7) % 13
        x = (i - (count - 1) / 2) * spread + (i % 3) * 2
        blocks.append(prim(f"Block{i + 1}", "box", (x, h / 2 - 1, z + (i % 2) * 10), (10, h, 10), colours[i % len(colours)]))
    return {"name": "City", "children": blocks}


def jetski(name, pos, skin, rotation=(0, 0, 0), active=True, scale=1.0):
    s = scale
    return {"name": name, "position": list(pos), "rotation": list(rotation), "active": active, "children": [
        prim("Hull", "box", (0, 0.3 * s, 0), (1.3 * s, 0.6 * s, 2.8 * s), skin),
        prim("Nose", "box", (0, 0.35 * s, 1.6 * s), (0.9 * s, 0.45 * s, 0.8 * s), skin, (0, 45, 0)),
        prim("Seat", "box", (0, 0.75 * s, -0.4 * s), (0.7 * s, 0.3 * s, 1.0 * s), "#1d2b3a"),
        prim("Bars", "cylinder", (0, 1.0 * s, 0.5 * s), (0.12 * s, 0.5 * s, 0.12 * s), "#1d2b3a"),
        prim("Rider", "capsule", (0, 1.45 * s, -0.3 * s), (0.55 * s, 0.9 * s, 0.55 * s), skin),
        prim("Head", "sphere", (0, 2.3 * s, -0.3 * s), (0.45 * s, 0.45 * s, 0.45 * s), "#f4f4f4")]}


def buoy(name, pos, color=BAD):
    return prim(name, "cylinder", pos, (0.6, 0.8, 0.6), color, children=[
        prim("Top", "sphere", (0, 0.9, 0), (0.8, 0.8, 0.8), "#f4f4f4")])


def scene(name, objects):
    return {"format": "bayguard-scene/1", "name": name, "objects": objects}


def music(clip="music/theme", volume=0.45):
    return {"name": "Music", "components": [{"type": "AudioSource", "clip": clip, "loop": True, "volume": volume, "playOnStart": True}]}


# ---- start-up ----------------------------------------------------------------------

def tap_to_play():
    consent_buttons = [
        button("Yes", "Yes, I agree", rect((-180, -95), (320, 90)),
               [call("/Canvas/Consent", "ConsentScript.Yes"), call("/Loader", "AssetsLoadingScript.StartDisclaimer")], GOOD),
        button("No", "No, thanks", rect((180, -95), (320, 90)),
               [call("/Canvas/Consent", "ConsentScript.No"), call("/Loader", "AssetsLoadingScript.StartDisclaimer")], SOFT),
        button("Privacy", "Privacy policy", rect((-180, -195), (300, 70)), [call("/Canvas/Consent", "ConsentScript.openPrivacyPolicy")],
               "#ffffff33", WHITE, 26),
        button("Terms", "Terms of use", rect((180, -195), (300, 70)), [call("/Canvas/Consent", "ConsentScript.openTermPolicy")],
               "#ffffff33", WHITE, 26),
    ]
    body = text("Body", "Bayguard plays a short video when you ask for free coins. May our ad service use data from "
                        "this device to choose the videos you see? We ask only this once.",
                rect((0, 70), (780, 150)), 27)
    dialog = dimmer("Dialog", [titled_panel("Panel", "Before you play", (880, 560), [body] + consent_buttons, title_y=215)])
    ui_objects = title(-110) + [
        *heading("Subtitle", "Rescue the flooded city", -225, 900, 40),
        button("TapToPlay", "Tap to play", rect((0, -20), (380, 110)), [call("/Canvas/TapToPlay", "TaptoPlayScript.LoadMenuScene")],
               ACCENT, DARK, 40, extra=[{"type": "TaptoPlayScript"}]),
        image("Tips", rect((0, 140), (1040, 80), (0.5, 0)), PANEL, [text("Text", "", fill(), 28)], raycastTarget=False),
        loading_bar("Bar", 70),
        ui("Consent", fill(), [{"type": "ConsentScript", "TermConditionsLink": ADS["termsAddress"]}], [dialog]),
    ]
    objects = [
        sun(), camera((0, 7, -20), (12, 0, 0)), water(), skyline(),
        jetski("JetSki", (-9, 0, -2), "tex/skin_blue", (0, 35, 0)),
        buoy("Buoy1", (5, 0, 4)), buoy("Buoy2", (9, 0, 12), ACCENT),
        {"name": "AdService", "components": [dict({"type": "AdSettings"}, **ADS)]},
        {"name": "Loader", "components": [{"type": "AssetsLoadingScript", "Instructions": LOADING_TEXTS,
                                            "ShowText": "/Canvas/Tips/Text", "FillBar": "/Canvas/Bar/Fill"}]},
        music(),
        canvas(ui_objects),
    ]
    return scene("Tap_to_play", objects)


# ---- main menu ---------------------------------------------------------------------

def daily_reward():
    days = []
    for k, coins in enumerate(DAY_REWARDS):
        x = (k - (len(DAY_REWARDS) - 1) / 2) * 128
        days.append(button(f"Day{k + 1}", None, rect((x, 10), (116, 150)), [], ACCENT, interactable=False, extra=[]) |
                    {"children": [text("Day", f"Day {k + 1}", rect((0, 40), (110, 40)), 26, DARK),
                                  text("Coins", f"+{coins}", rect((0, -25), (110, 50)), 32, DARK)]})
    claim = button("Claim", "Claim", rect((0, -170), (320, 90)), [call("/Canvas/DailyReward", "DailyReward.GetReward")], GOOD, DARK, 36)
    panel = titled_panel("Panel", "Daily reward", (1000, 500), days + [
        text("Note", "Come back tomorrow for the next day's coins.", rect((0, -95), (900, 40)), 26, SOFT), claim], title_y=190)
    return ui("DailyReward", fill(), [{
        "type": "DailyReward", "DailyRewardDilog": "./Dialog",
        "DaysButton": [f"/Canvas/DailyReward/Dialog/Panel/Day{k + 1}" for k in range(len(DAY_REWARDS))],
        "DayReward": DAY_REWARDS, "dayCount": 0}], [dimmer("Dialog", [panel])])


def rating_prompt():
    root = "/Canvas/Rating"
    stars = [button(f"Star{k}", "*", rect(((k - 3) * 110, 0), (96, 96)), [call(f"{root}/Dialog", "RateSystem.starCliked", k)],
                    WHITE, DARK, 60) for k in range(1, 6)]
    box = titled_panel("RateUsBox", None, (820, 520), [
        text("Question", "", rect((0, 190), (760, 70)), 44),
        text("Ask", "Tap the stars to tell us how you like it.", rect((0, 120), (760, 50)), 28, SOFT),
        ui("Stars", rect((0, 25), (560, 100)), [], stars),
        button("Submit", "Submit", rect((0, -85), (300, 86)), [call(f"{root}/Dialog", "RateSystem.RateUsSubmit")], GOOD, DARK, 34,
               active=False),
        button("Later", "Later", rect((-170, -195), (300, 80)), [call(root, "RatingDialog.eventHandler", "later")], SOFT, DARK, 30),
        button("Never", "No, thanks", rect((170, -195), (300, 80)), [call(root, "RatingDialog.eventHandler", "no")], "#ffffff33",
               WHITE, 30)])
    thanks = titled_panel("ThanksBox", "Thank you!", (700, 360), [
        text("Text", "Your stars help other players find Bayguard.", rect((0, 20), (620, 110)), 28),
        button("Close", "Close", rect((0, -110), (280, 86)), [call(root, "RatingDialog.eventHandler", "yes")], GOOD, DARK, 34)],
        active=False, title_y=110)
    dialog = dimmer("Dialog", [box, thanks], components=[{
        "type": "RateSystem", "Stars": "./RateUsBox/Stars", "ClickedStar": {"color": ACCENT, "size": [96, 96]},
        "UnclickedStar": {"color": "#ffffff55", "size": [96, 96]}, "contentText": "./RateUsBox/Question",
        "SubmitButton": "./RateUsBox/Submit", "RateUsBox": "./RateUsBox", "ThanksBox": "./ThanksBox",
        "thanksText": "./ThanksBox/Text"}])
    return ui("Rating", fill(), [{"type": "RatingDialog", "RateUsDilog": "./Dialog"}], [dialog])


def promo_icon():
    name, url, _, colour = PROMOTED[0]
    click = [call("/Canvas/Promo", "IconAds.ClickOnAd", url)]
    large = button("Large", f"New!\n{name}", rect((-150, -40), (250, 250), (1, 0.5)), click, colour, WHITE, 34, active=False)
    small = button("Small", "New!", rect((-85, -40), (120, 120), (1, 0.5)), click, colour, WHITE, 30)
    return ui("Promo", fill(), [{"type": "IconAds", "smalIconAds": "./Small"}], [large, small])


def exit_dialog():
    records = [{"_image": {"color": c, "size": [380, 200]}, "_url": url, "BundleId": bundle} for _, url, bundle, c in PROMOTED]
    panel = titled_panel("Panel", "Leave Bayguard?", (860, 560), [
        text("Try", "Before you go, try another of our games:", rect((0, 150), (780, 50)), 28, SOFT),
        button("Promo", None, rect((0, 20), (380, 200)), [call("/Canvas/ExitDialog", "ExitDialog.OnAdsButtonClick")], WHITE) |
        {"children": [text("Label", "Tap to see it in the store", rect((0, -80), (380, 40)), 24, WHITE)]},
        button("Exit", "Exit", rect((-170, -190), (300, 90)), [call("/Menu", "MainMenu.OnClick_Exit")], BAD, WHITE, 34),
        button("Stay", "Keep playing", rect((170, -190), (300, 90)), [call("/Canvas/ExitDialog", "GameObject.SetActive", False)], GOOD,
               DARK, 34)], title_y=225)
    return dimmer("ExitDialog", [panel], components=[{"type": "ExitDialog", "_adsImage": "./Panel/Promo", "adsArray": records}])


def how_to_play():
    """Level 1 again with its tutorial: on the left edge, in the upper half."""
    return button("HowToPlay", "How to play", rect((150, 120), (250, 80), (0, 0.5)),
                  [call("/Canvas/HowToPlay", "HowToPlay.OnClick_HowToPlay")], SOFT, DARK, 30, extra=[{"type": "HowToPlay"}])


def bonus_ride_button():
    """The bike track as a bonus ride: a button on the left edge, in its lower part."""
    return button("BonusRide", "Bonus ride", rect((150, -130), (240, 84), (0, 0.5)),
                  [call("/Canvas/BonusRide", "BonusRide.Ride")], "#d83030", WHITE, 30,
                  extra=[{"type": "BonusRide", "track": "levels/bike_track.json"}])


def main_menu():
    menu_buttons = ui("Buttons", rect((0, -20), (460, 330)), [], [
        button("Play", "PLAY", rect((0, 95), (440, 130)), [call("/Menu", "MainMenu.OnClick_Play")], ACCENT, DARK, 60),
        button("FreeCoins", "Free coins  +300", rect((0, -45), (440, 96)), [call("/Menu", "MainMenu.ShowRewardedVideo")], GOOD, DARK, 34),
    ])
    bottom = [
        button("MoreGames", "More games", rect((-330, 60), (290, 80), (0.5, 0)), [call("/Menu", "MainMenu.OnClick_MoreGames")], SOFT, DARK, 28),
        button("RateUs", "Rate us", rect((0, 60), (290, 80), (0.5, 0)), [call("/Canvas/Rating", "RatingDialog.ShowRateUsWebsite")], SOFT,
               DARK, 28),
        button("Privacy", "Privacy policy", rect((330, 60), (290, 80), (0.5, 0)), [call("/Menu", "MainMenu.OnClick_PrivacyPolicy")], SOFT,
               DARK, 28),
    ]
    ui_objects = [coin_box()] + title(-40, 80) + [
        button("Exit", "Exit", rect((-100, -55), (160, 80), (1, 1)), [call("/Canvas/ExitDialog", "GameObject.SetActive", True)], BAD,
               WHITE, 30),
        menu_buttons, how_to_play()] + bottom + [bonus_ride_button(), promo_icon(), daily_reward(), rating_prompt(), exit_dialog()]
    objects = [
        sun(), camera((0, 9, -24), (14, 0, 0)), water(), skyline(55, 11, 14),
        jetski("JetSki", (-11, 0, -4), "tex/skin_blue", (0, 50, 0)),
        jetski("JetSki2", (11, 0, -2), "tex/skin_yellow", (0, -40, 0)),
        buoy("Buoy1", (-3, 0, 10), ACCENT), buoy("Buoy2", (4, 0, 16)),
        {"name": "Menu", "components": [{"type": "MainMenu", "coinstext": "/Canvas/Coins/Text", "ExitDialog": "/Canvas/ExitDialog"}]},
        # Left alone, the menu shows the game played by the built-in player.
        {"name": "Attract", "components": [{"type": "AttractMode", "idleSeconds": 30, "levels": [4, 7, 13]}]},
        music(),
        canvas(ui_objects),
    ]
    return scene("MainMenu", objects)


# ---- level select ------------------------------------------------------------------

GRID_X, DETAILS_X = -224, 334


def level_button(n, r, colour):
    """A level's button with its progress marks: won before, the furthest level reached,
    and the frame of the level chosen; the level select switches them on."""
    b = button(f"Level{n}", str(n), r, [call("/Select", "LevelSelect.PlayLevel", n)], colour, WHITE, 48, interactable=False)
    w, h = r["size"]
    edge = 6
    frame = [image(side, rect(pos, size), ACCENT, raycastTarget=False) for side, pos, size in (
        ("Top", (0, h / 2 + edge / 2), (w + 2 * edge, edge)), ("Bottom", (0, -h / 2 - edge / 2), (w + 2 * edge, edge)),
        ("Left", (-w / 2 - edge / 2, 0), (edge, h)), ("Right", (w / 2 + edge / 2, 0), (edge, h)))]
    b["children"] += [
        text("Done", "won", rect((0, -38), (w, 30)), 20, WHITE, active=False),
        image("Furthest", rect((0, 42), (w - 20, 22)), ACCENT, [text("Text", "NEXT", fill(), 18, DARK)], active=False,
              raycastTarget=False),
        ui("Chosen", fill(), [], frame, active=False)]
    return b


def level_select():
    root = "/Canvas"
    cols = 5  # fifteen levels in three rows
    grid = []
    for n in range(1, len(LEVELS) + 1):
        kind = LEVELS[n - 1][0]
        r, c = (n - 1) // cols, (n - 1) % cols
        colour = {"rescue": "#2f9be1", "mixed": "#8e5bd6"}.get(kind, "#e2673c")
        grid.append(level_button(n, rect((-248 + c * 124, 140 - r * 130), (112, 110)), colour))
    # Sized for the narrowest screen it meets (a 4:3 tablet): grid and details side by side.
    grid_panel = image("Levels", rect((GRID_X, -60), (640, 470)), PANEL, [
        text("Hint", "Blue: rescue   Orange: combat   Purple: both   Gold: next", rect((0, -205), (620, 40)), 22, SOFT)] + grid)
    details = image("Objective", rect((DETAILS_X, -60), (420, 470)), "#14324c", [
        text("Heading", "Objective", rect((0, 195), (380, 50)), 36, ACCENT),
        image("Picture", rect((0, 80), (360, 170)), WHITE),
        text("Text", "", rect((0, -80), (380, 150)), 24)], active=False)
    start = button("Start", "Start", rect((DETAILS_X, -245), (300, 90)), [call("/Select", "LevelSelect.startGame")], GOOD, DARK, 40,
                   active=False)
    loading = image("Loading", fill(), INK, [
        text("Title", "Loading...", rect((0, 60), (800, 80)), 54),
        text("Tip", "Get ready: choose your vehicle next.", rect((0, -10), (900, 50)), 30, SOFT),
        loading_bar("Bar", -80, 800, (0.5, 0.5))], active=False)
    ui_objects = [
        coin_box(),
        *heading("Title", "Choose a level", -55, 700),
        button("Back", "Back", rect((-100, -55), (160, 80), (1, 1)), [call(f"{root}/Back", "TaptoPlayScript.LoadMenuScene")], SOFT, DARK, 30,
               extra=[{"type": "TaptoPlayScript"}]),
        button("Continue", "Continue", rect((DETAILS_X, 230), (260, 70)), [call("/Select", "LevelSelect.PlayGame")], ACCENT, DARK, 32),
        grid_panel,
        image("Pick", rect((DETAILS_X, -60), (420, 470)), "#14324c99", [
            text("Text", "Pick a level to read its mission.", rect((0, 0), (380, 120)), 30)], raycastTarget=False),
        details, start, loading]
    # Flat cards of the level's kind, a shade a level so each reads as its own place.
    blues, oranges = ["#2f9be1", "#1f7fc4", "#47b3ef", "#2a6fb0"], ["#e2673c", "#c9502a", "#f08452", "#b8432a"]
    purples = ["#8e5bd6", "#7446bd", "#a57ae0", "#6a3fa8"]
    pictures = [{"color": {"rescue": blues, "mixed": purples}.get(kind, oranges)[n % 4], "size": [380, 170]}
                for n, (kind, *_) in enumerate(LEVELS)]
    select = {"type": "LevelSelect", "LevelButtons": [f"{root}/Levels/Level{n}" for n in range(1, len(LEVELS) + 1)],
              "levels": pictures, "obj": [instruction for _, _, _, instruction, *_ in LEVELS],
              "objPanel": f"{root}/Objective", "levelImage": f"{root}/Objective/Picture", "objText": f"{root}/Objective/Text",
              "next": f"{root}/Start", "Load_Screen": f"{root}/Loading", "FillBar": f"{root}/Loading/Bar/Fill",
              "coins": f"{root}/Coins/Text", "levelTitle": f"{root}/Objective/Heading"}
    objects = [
        sun(), camera((0, 14, -26), (24, 0, 0)), water(), skyline(45, 9, 18),
        buoy("Buoy1", (-8, 0, 6), ACCENT), buoy("Buoy2", (7, 0, 2)),
        {"name": "Select", "components": [select]},
        music(),
        canvas(ui_objects),
    ]
    return scene("LevelSelect", objects)


# ---- vehicle select ----------------------------------------------------------------

def spec_panel(k, name, colour, stats, weapon):
    rows = [image("Stripe", rect((0, 215), (440, 10)), colour, raycastTarget=False),
            text("Name", name, rect((0, 165), (400, 60)), 40, WHITE)]
    for i, (label, value) in enumerate(stats.items()):
        y = 90 - i * 60
        rows.append(text(f"{label}Label", label, rect((-110, y), (160, 44)), 28, WHITE, "left"))
        rows.append(image(f"{label}Bar", rect((90, y), (200, 22)), INK, [
            image("Fill", fill(), colour, fill="horizontal", fillAmount=value / 5, raycastTarget=False)], raycastTarget=False))
    rows.append(text("WeaponLabel", "Weapon", rect((0, -110), (400, 40)), 26, ACCENT))
    rows.append(text("Weapon", weapon, rect((0, -155), (400, 44)), 30))
    return image(f"Vehicle{k}", fill(), "#00000000", rows, active=k == 1, raycastTarget=False)


def vehicle_select():
    specs = [spec_panel(k, name, colour, stats, weapon) for k, (name, _, colour, stats, weapon) in enumerate(VEHICLES, start=1)]
    loading = image("Loading", fill(), INK, [
        text("Title", "Loading...", rect((0, 60), (800, 80)), 54),
        text("Tip", "The city is waiting. Good luck out there!", rect((0, -10), (900, 50)), 30, SOFT),
        loading_bar("Bar", -80, 800, (0.5, 0.5))], active=False)
    ui_objects = [
        coin_box(),
        *heading("Title", "Choose your vehicle", -55, 800),
        button("Back", "Back", rect((-100, -55), (160, 80), (1, 1)), [call("/Select", "BusSelection.BackButton")], SOFT, DARK, 30),
        button("Left", "<", rect((90, 20), (110, 120), (0, 0.5)), [call("/Select", "BusSelection.LeftFun")], "#ffffffcc", DARK, 64),
        button("Right", ">", rect((-535, 20), (110, 120), (1, 0.5)), [call("/Select", "BusSelection.RightFun")], "#ffffffcc", DARK, 64),
        image("Specs", rect((-250, 10), (440, 440), (1, 0.5)), PANEL, specs),
        button("Select", "Select", rect((-250, 75), (360, 100), (1, 0)), [call("/Select", "BusSelection.SelectVehicle")], GOOD, DARK, 44,
               active=False),
        loading]
    stand = {"name": "Stand", "position": [-2.6, 0, 6], "children": [
        prim("Deck", "cylinder", (0, 0.1, 0), (6, 0.4, 6), "#f4f4f4"),
        prim("Rim", "cylinder", (0, -0.05, 0), (6.6, 0.3, 6.6), ACCENT)] + [
        jetski(f"Vehicle{k}", (0, 0.3, 0), skin, (0, 35, 0), active=k == 1, scale=1.25)
        for k, (_, skin, _, _, _) in enumerate(VEHICLES, start=1)]}
    select = {"type": "BusSelection", "buses": [f"/Stand/Vehicle{k}" for k in range(1, len(VEHICLES) + 1)],
              "specs": [f"{SPECS_ROOT}/Vehicle{k}" for k in range(1, len(VEHICLES) + 1)],
              "PlayBtn": "/Canvas/Select", "totalEarning": "/Canvas/Coins/Text", "loading": "/Canvas/Loading",
              "FillBar": "/Canvas/Loading/Bar/Fill"}
    objects = [
        sun(), camera((0, 4.5, -8), (18, 0, 0)), water(), skyline(50, 9, 16), stand,
        buoy("Buoy1", (-9, 0, 12), ACCENT), buoy("Buoy2", (8, 0, 16)),
        {"name": "Select", "components": [select]},
        music(),
        canvas(ui_objects),
    ]
    return scene("VehicleSelection", objects)


def main(out_dir=SCENES):
    out_dir = pathlib.Path(out_dir)
    for doc in (tap_to_play(), settings_panel.add_to_menu(main_menu()), level_select(), vehicle_select()):
        mark_keys(doc)
        out = out_dir / f"{doc['name']}.json"
        frontend_art.dress(doc)
        out.write_text(json.dumps(doc, indent=1) + "\n")
        print(f"wrote {out}")


if __name__ == "__main__":
    import argparse
    args = argparse.ArgumentParser(description="Writes the front end's scene files.")
    args.add_argument("--out", default=str(SCENES), help="the folder to write them to (default: %(default)s)")
    main(args.parse_args().out)
