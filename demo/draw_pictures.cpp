// Build-time tool: draws the pictures of the demo project from its data
// database, one badge per customer category (the file CATPIC, filled with
// the colour CATCLR, the first letter of CATNAM in white). Not part of the
// client.
//
//   draw_pictures <project folder> <data database file name>
#include <cstdio>
#include <string>

#include "data/database_connection.h"
#include "data/query.h"
#include "foundation/colour_texts.h"
#include "platform/device_fs.h"
#include "platform/ui/canvas.h"

namespace {

constexpr int kSize = 80;

bool DrawBadge(const std::string& path, const wc::Text& name, const wc::Text& colour) {
    namespace ui = wc::ui;
    ui::Bitmap bitmap(kSize, kSize);
    ui::Canvas canvas(bitmap);
    // The page's background around the rounded corners.
    canvas.FillSolidRect({0, 0, kSize, kSize}, ui::Rgb(245, 245, 240));
    ui::ColorRef fill = wc::ParseColorText(colour);
    canvas.SelectPen(ui::Pen::Solid(fill));
    canvas.SelectBrush(ui::Brush::Solid(fill));
    canvas.RoundRect({2, 2, kSize - 2, kSize - 2}, 24, 24);
    ui::LogFont font;
    font.faceName = u"Tahoma";
    font.height = -kSize / 2;
    font.weight = ui::FW_BOLD;
    canvas.SelectFont(ui::Font::Create(font));
    canvas.SetTextColor(ui::Rgb(255, 255, 255));
    canvas.SetBkMode(ui::TRANSPARENT);
    ui::Rect area{0, 0, kSize, kSize};
    canvas.DrawText(name.Left(1), area, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
    std::string error;
    if (!bitmap.SavePng(path, &error)) {
        std::fprintf(stderr, "draw_pictures: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_pictures <project folder> <data database file name>\n");
        return 2;
    }
    wc::SetDeviceRoot(argv[1]);
    wc::DatabaseConnection connection;
    if (!connection.Open(u"\\" + wc::Text::FromUtf8(argv[2]), wc::Text(), 1000, false)) {
        std::fprintf(stderr, "draw_pictures: cannot open %s\n", argv[2]);
        return 1;
    }
    wc::Query query(&connection);
    if (!query.Execute(u"Select CATPIC, CATNAM, CATCLR From CATEGORIES")) {
        std::fprintf(stderr, "draw_pictures: %s\n", query.lastError.ToUtf8().c_str());
        return 1;
    }
    for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
        wc::Text file = wc::SafeFileName(query.GetFieldText(0));
        if (file.IsEmpty()) continue;
        std::string path = (std::filesystem::path(argv[1]) / file.ToUtf8()).string();
        if (!DrawBadge(path, query.GetFieldText(1), query.GetFieldText(2))) return 1;
    }
    connection.Close();
    return 0;
}
