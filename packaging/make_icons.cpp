// Build tool: writes the application icon, drawn by the game's art code, as PNG files.
// usage: make_icons SIZE=FILE...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/icon.h"
#include "platform/sdl/handles.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icons SIZE=FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        // Without an equals sign the size is 0, and text that is no number also reads as 0, so the
        // range check below refuses both.
        const int size = eq == std::string::npos ? 0 : std::atoi(arg.substr(0, eq).c_str());
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icons: \"%s\" is not SIZE=FILE with SIZE 16 to 1024\n",
                         arg.c_str());
            return 2;
        }
        const std::string file = arg.substr(eq + 1);
        tv::art::Image icon = tv::art::makeIcon(size);
        // The surface borrows the icon's pixels rather than copying them, so the icon must outlive
        // it; being declared later, the surface goes first. A row is four bytes a pixel, 256 for
        // size 64.
        const tv::sdl::SurfacePtr s(
            SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                               icon.width * 4, SDL_PIXELFORMAT_RGBA8888));
        // A failure stops here with status 1, leaving the icons already written in place.
        if (!s || IMG_SavePNG(s.get(), file.c_str()) != 0) {
            std::fprintf(stderr, "make_icons: %s: %s\n", file.c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
