// The switcher's pictures as moritelda.exe carries them, checked pixel by
// pixel against the skins' geometry: the frame and the dividing lines of the
// grid, the marked cell dark grey with a white digit, the others light grey
// with black digits, and the star button of skin 5. Under Wine a switcher
// inside the taskbar is not drawn, so the pictures are read from the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF LIGHT_GREY = RGB(192, 192, 192);
constexpr COLORREF DARK_GREY = RGB(128, 128, 128);

struct Skin {
    const char* prefix;
    int bitsPerPixel;
    int left, right, middleX;  // the grid's frame and its vertical line
};
constexpr int TOP = 2, BOTTOM = 26, MIDDLE_Y = 14;
const Skin SKINS[] = {{"BMP_SKIN1_", 4, 2, 57, 30}, {"BMP_SKIN5_", 8, 21, 57, 39}};

// One picture, read as 60 x 30 colours, top row first.
class Picture {
public:
    Picture(HMODULE program, const std::string& name) {
        bitmap_ = static_cast<HBITMAP>(LoadImageA(program, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (bitmap_ == nullptr) return;
        DIBSECTION section = {};
        GetObjectA(bitmap_, sizeof section, &section);
        width = section.dsBm.bmWidth;
        height = section.dsBm.bmHeight;
        bitsPerPixel = section.dsBm.bmBitsPixel;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        pixels_.resize(static_cast<std::size_t>(width) * height);
        const HDC screen = GetDC(nullptr);
        GetDIBits(screen, bitmap_, 0, height, pixels_.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    ~Picture() {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return bitmap_ != nullptr; }
    COLORREF At(int x, int y) const {
        const DWORD value = pixels_[static_cast<std::size_t>(y) * width + x];
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    // How many pixels of the rectangle (corners included) have the colour.
    int Count(int x0, int y0, int x1, int y1, COLORREF colour) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += At(x, y) == colour;
        return n;
    }

    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

private:
    HBITMAP bitmap_ = nullptr;
    std::vector<DWORD> pixels_;
};

TEST(SkinPictures, EachPictureMarksItsDesktopInTheGridOfItsSkin) {
    const HMODULE program =
        LoadLibraryExA((harness::BuildDir() + "\\moritelda.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (const Skin& skin : SKINS) {
        for (int marked = 1; marked <= 4; ++marked) {
            const std::string name = skin.prefix + std::to_string(marked);
            SCOPED_TRACE(name);
            const Picture picture(program, name);
            ASSERT_TRUE(picture.Loaded());
            EXPECT_EQ(picture.width, 60);
            EXPECT_EQ(picture.height, 30);
            EXPECT_EQ(picture.bitsPerPixel, skin.bitsPerPixel);

            // The frame and the dividing lines.
            const int frameLength = 2 * (skin.right - skin.left + 1) + 2 * (BOTTOM - TOP - 1);
            EXPECT_EQ(picture.Count(skin.left, TOP, skin.right, TOP, DARK_GREY) +
                          picture.Count(skin.left, BOTTOM, skin.right, BOTTOM, DARK_GREY) +
                          picture.Count(skin.left, TOP + 1, skin.left, BOTTOM - 1, DARK_GREY) +
                          picture.Count(skin.right, TOP + 1, skin.right, BOTTOM - 1, DARK_GREY),
                      frameLength);
            EXPECT_EQ(picture.Count(skin.middleX, TOP, skin.middleX, BOTTOM, DARK_GREY), BOTTOM - TOP + 1);
            EXPECT_EQ(picture.Count(skin.left, MIDDLE_Y, skin.right, MIDDLE_Y, DARK_GREY),
                      skin.right - skin.left + 1);

            const RECT cells[] = {
                {skin.left + 1, TOP + 1, skin.middleX - 1, MIDDLE_Y - 1},
                {skin.middleX + 1, TOP + 1, skin.right - 1, MIDDLE_Y - 1},
                {skin.left + 1, MIDDLE_Y + 1, skin.middleX - 1, BOTTOM - 1},
                {skin.middleX + 1, MIDDLE_Y + 1, skin.right - 1, BOTTOM - 1},
            };
            for (int cell = 1; cell <= 4; ++cell) {
                SCOPED_TRACE(cell);
                const RECT& c = cells[cell - 1];
                const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
                const COLORREF ground = cell == marked ? DARK_GREY : LIGHT_GREY;
                const COLORREF ink = cell == marked ? WHITE : BLACK;
                const int groundCount = picture.Count(c.left, c.top, c.right, c.bottom, ground);
                const int inkCount = picture.Count(c.left, c.top, c.right, c.bottom, ink);
                // A digit on the cell's ground, and nothing else.
                EXPECT_GT(inkCount, 4);
                EXPECT_EQ(groundCount + inkCount, area);
            }
            // Outside the frame: the light grey ground, and skin 5's button.
            EXPECT_EQ(picture.At(0, 0), LIGHT_GREY);
            EXPECT_EQ(picture.At(59, 29), LIGHT_GREY);
            if (skin.bitsPerPixel == 8) {
                // The button's black outline from (2, 7) to (18, 21), and a
                // black star inside it.
                EXPECT_EQ(picture.Count(2, 7, 18, 7, BLACK), 17);
                EXPECT_EQ(picture.Count(2, 21, 18, 21, BLACK), 17);
                EXPECT_EQ(picture.Count(2, 7, 2, 21, BLACK), 15);
                EXPECT_EQ(picture.Count(18, 7, 18, 21, BLACK), 15);
                EXPECT_GT(picture.Count(4, 9, 16, 19, BLACK), 10);
            }
        }
    }
    FreeLibrary(program);
}

}  // namespace
