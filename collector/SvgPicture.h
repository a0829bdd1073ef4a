// A chart drawn as SVG text: rectangles, lines, polylines and text, y down, in pixels. Texts are
// escaped, since the names in them come from whoever posted the events.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Collector
{
class SvgPicture
{
public:
    SvgPicture(int width, int height);

    enum class Align
    {
        Start,
        Middle,
        End,
    };

    void Rect(double x, double y, double width, double height, const std::string& fill);
    void Line(double x0, double y0, double x1, double y1, const std::string& stroke, double width = 1);
    void Polyline(const std::vector<std::pair<double, double>>& points, const std::string& stroke, double width);
    void Circle(double x, double y, double radius, const std::string& fill);
    void Text(double x, double y, const std::string& text, double size, const std::string& fill,
              Align align = Align::Start, bool bold = false);

    // The whole picture, with its <svg> element.
    std::string Finish() const;

    // `text` with &, <, > and quotes escaped for XML and HTML.
    static std::string Escape(const std::string& text);

private:
    int width_, height_;
    std::string body_;
};
} // namespace Collector
