#include "collector/SvgPicture.h"

#include <fmt/format.h>

namespace Collector
{
SvgPicture::SvgPicture(int width, int height) : width_(width), height_(height) {}

void SvgPicture::Rect(double x, double y, double width, double height, const std::string& fill)
{
    if (width <= 0 || height <= 0)
        return;
    body_ += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)", x, y, width,
                         height, fill);
}

void SvgPicture::Line(double x0, double y0, double x1, double y1, const std::string& stroke, double width)
{
    body_ += fmt::format(R"(<line x1="{:.1f}" y1="{:.1f}" x2="{:.1f}" y2="{:.1f}" stroke="{}" stroke-width="{}"/>)", x0,
                         y0, x1, y1, stroke, width);
}

void SvgPicture::Polyline(const std::vector<std::pair<double, double>>& points, const std::string& stroke, double width)
{
    std::string list;
    for (const auto& [x, y] : points)
        list += fmt::format("{:.1f},{:.1f} ", x, y);
    body_ += fmt::format(R"(<polyline points="{}" fill="none" stroke="{}" stroke-width="{}"/>)", list, stroke, width);
}

void SvgPicture::Circle(double x, double y, double radius, const std::string& fill)
{
    body_ += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{:.1f}" fill="{}"/>)", x, y, radius, fill);
}

void SvgPicture::Text(double x, double y, const std::string& text, double size, const std::string& fill, Align align,
                      bool bold)
{
    const char* anchor = align == Align::Start ? "start" : align == Align::Middle ? "middle" : "end";
    body_ += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="{}" fill="{}" text-anchor="{}"{}>{}</text>)", x, y,
                         size, fill, anchor, bold ? R"( font-weight="bold")" : "", Escape(text));
}

std::string SvgPicture::Finish() const
{
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}" )"
                       R"(font-family="DejaVu Sans, Verdana, sans-serif"><rect width="100%" height="100%" )"
                       R"(fill="#ffffff"/>{}</svg>)",
                       width_, height_, width_, height_, body_) +
           "\n";
}

std::string SvgPicture::Escape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    return escaped;
}
} // namespace Collector
