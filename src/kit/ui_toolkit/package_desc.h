#pragma once
// The description text of a UI package, one declaration per line ('#' starts a comment):
//
//   package Main
//   image Dot 8 8 color=#ff0000              an image item: a solid texture of that size
//   button Ok 80 30 title=OK mode=check      a widget item: kind, name, width, height, properties
//     shape bg 0 0 80 30 fill=#336699        its children: kind, name, x, y, width, height, properties
//     text caption 0 0 80 30 text="Hello there" size=14 color=#ffffff align=center
//     item inner 0 30 80 30 url=ui://Main/Other    another widget item of a package
//     controller c1 pages=up,down
//   end
//
// Item kinds: component, label, button, list, tree, progress, slider, combo, window. Child kinds: those
// and shape, image, loader, text, richtext, input, group, clip, holder, item. Values with spaces are
// quoted; numbers are decimal; colours #rrggbb or #rrggbbaa.
#include <map>
#include <string>
#include <vector>

namespace kit::ui {

struct WidgetDesc {
    std::string kind, name;
    float x = 0, y = 0, width = 0, height = 0;
    std::map<std::string, std::string> props;
    std::vector<WidgetDesc> children;
};

struct PackageDesc {
    std::string name;
    std::vector<WidgetDesc> images;   // kind "image": width, height and props
    std::vector<WidgetDesc> widgets;  // everything else
};

// False with the line number and reason in `error` when the text is broken.
bool ParsePackageDesc(const std::string& text, PackageDesc& out, std::string& error);
bool ParseColor(const std::string& text, float rgba[4]);

}  // namespace kit::ui
