// What the renderer needs to draw the UI: every visible widget, back to front, with its
// rectangle on the screen and the opacity its canvas groups leave it.
#pragma once

#include "engine/ui/rect.h"

namespace engine {

class GameObject;
class Widget;
class Image;
class Text;

struct UiDrawItem {
    const GameObject* object = nullptr;
    const Widget* widget = nullptr;
    const Image* image = nullptr;  // set when the widget is an image
    const Text* text = nullptr;    // set when the widget is a text
    Rect rect;                     // pixels, origin bottom left
    float alpha = 1;               // product of the canvas groups above; multiply colours by it
    Color tint = Color::white();   // a button's pressed or disabled tint for its image
    float scale = 1;               // pixels per canvas unit (font sizes are in canvas units)
    bool focusRing = false;        // the keyboard focus's frame around `widget`, drawn last
};

}  // namespace engine
