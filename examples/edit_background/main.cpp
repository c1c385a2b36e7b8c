// Draws an empty edit filled with a background colour and writes the frame as a binary PPM file.
// Usage: edit_background [output.ppm]   (needs a display, e.g. under xvfb-run)

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdio>
#include <cstdlib>

#include "NQJXEditManager.h"

// Makes an OpenGL 3.2 core context current on an offscreen surface, has the edit draw one frame,
// then reads the pixels back into memory and saves them. A missing context, frame or output file
// ends the run with 1.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QSurfaceFormat format;
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }

    // The edit is declared after the context, so it is destroyed first, while the context still
    // exists.
    NQEdit::NQJXOptions options(320, 180, 30);
    NQEdit::NQJXEditManager edit(options, false, 0, -1);
    edit.setBackgroundColor(NQEdit::NQJXColor{0.1f, 0.4f, 0.8f, 1.0f});
    edit.draw();
    int width = 0;
    int height = 0;
    // This block is released here with free, on the failed open below as well as at the end.
    auto* pixels = static_cast<unsigned char*>(edit.drawToMemory(width, height, true));
    if (pixels == nullptr) {
        std::fprintf(stderr, "the edit could not be drawn\n");
        return 1;
    }
    const char* path = argc > 1 ? argv[1] : "edit_background.ppm";
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::free(pixels);
        return 1;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // A pixel takes four bytes in memory but three in P6, so pixel 2 is written from bytes 8 to 10
    // and byte 11 is dropped.
    for (int i = 0; i < width * height; ++i) {
        std::fwrite(pixels + i * 4, 1, 3, file);
    }
    std::fclose(file);
    std::free(pixels);
    std::printf("%dx%d frame written to %s\n", width, height, path);
    return 0;
}
