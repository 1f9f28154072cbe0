// vantor2-gallery: renders one subject of the game's data headless to a PNG.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "game/Base/file/FileManager.h"
#include "tools/gallery/Gallery.h"

namespace {

void usage(FILE* to) {
    std::fputs("usage: vantor2-gallery SUBJECT --out FILE.png [--data DIR]\nsubjects:\n", to);
    for (const auto& s : tw::gallery::subjects()) std::fprintf(to, "  %s\n", s.help.c_str());
    std::fputs("  --data DIR   resource root (default: <program dir>/../data)\n", to);
}

std::string programDir(const char* argv0) {
    std::string path = argv0;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    tw::gallery::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::fprintf(stderr, "vantor2-gallery: %s needs a value\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        options[arg] = argv[++i];
    }
    const tw::gallery::Subject* subject = nullptr;
    for (const auto& s : tw::gallery::subjects())
        if (options.count(s.flag)) {
            if (subject) {
                std::fputs("vantor2-gallery: one subject at a time\n", stderr);
                return 2;
            }
            subject = &s;
        }
    if (!subject || !options.count("--out")) {
        usage(stderr);
        return 2;
    }
    std::string data = options.count("--data") ? options["--data"] : programDir(argv[0]) + "/../data";
    engine::FileUtils::getInstance()->setSearchPaths({data + "/"});
    // A built data set keeps the archives and maps in its resource database;
    // the file manager reads it first, as the game does.
    std::string database = data + "/encode.bin";
    if (access(database.c_str(), R_OK) == 0) {
        std::string why;
        if (!tw::FileManager::instance().keys().validate(why)) {
            std::fprintf(stderr, "vantor2-gallery: %s\n", why.c_str());
            return 1;
        }
        tw::FileManager::instance().openSQLite(tw::FileManager::ShippedDatabase, database);
    }

    engine::PlatformSettings::get().headless = true;
    engine::GLViewImpl* view = engine::GLViewImpl::create("vantor2-gallery");
    if (!view) {
        std::fputs("vantor2-gallery: no OpenGL ES 2.0 context\n", stderr);
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
    director->setProjection(engine::Director::Projection::_2D);

    tw::datafmt::RgbaImage image;
    std::string error;
    if (!subject->render(options, image, error)) {
        std::fprintf(stderr, "vantor2-gallery: %s\n", error.c_str());
        return 1;
    }
    std::string png = tw::datafmt::encodePNG(image);
    std::ofstream out(options["--out"], std::ios::binary);
    out << png;
    if (png.empty() || !out) {
        std::fprintf(stderr, "vantor2-gallery: cannot write %s\n", options["--out"].c_str());
        return 1;
    }
    director->end();
    return 0;
}
