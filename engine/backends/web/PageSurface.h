// The page's canvas as the game sees it: its size in CSS pixels, the pixels it is drawn with, and
// where a CSS point of a touch or the mouse lands among the game's pixels. The canvas is drawn
// with the device's pixel ratio, at most MaxPixelRatio pixels a CSS pixel; however many pixels
// it has, a point lands at the same share of the screen. Part of the browser backend, kept free
// of the browser's API so that it is tested on the desktop.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
class PageSurface
{
public:
    // The most pixels a CSS pixel is drawn with: phones report 3 or more, which costs the GPU
    // far more than it shows.
    static constexpr double MaxPixelRatio = 2.0;

    // The canvas's CSS size and the device's pixel ratio now (a resize, a phone turning, a move
    // to another screen); whether the drawing size changed. A canvas not laid out (under one
    // CSS pixel) keeps the last size.
    bool Resize(double cssWidth, double cssHeight, double devicePixelRatio);

    double CssWidth() const { return cssWidth_; }
    double CssHeight() const { return cssHeight_; }
    // 0 until the first Resize of a laid-out canvas.
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }

    // A point in CSS pixels from the canvas's top-left corner, in the game's pixels from the
    // bottom-left, kept on the screen.
    Vector2 ToPixels(float cssX, float cssY) const;

private:
    double cssWidth_ = 1, cssHeight_ = 1;
    int pixelWidth_ = 0, pixelHeight_ = 0;
};
} // namespace Engine
