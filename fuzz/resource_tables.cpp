// "config.bin", "scenes.bin", "string.bin" and "keyArray.bin": the first
// byte picks the file, the second the scene or key-array section.
#include "FuzzInput.h"
#include "game/Component/Resource/ResourceLoader.h"

// Sends the bytes after two selector bytes to one of four ResourceLoader readers, and a refusal
// must come with a reason. The scene reader needs global tables first, so that case builds small
// ones by hand. A scene that loads then has its actors counted and their words read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both selector bytes must be there, or size - 2 would wrap to a huge length.
    if (size < 2) return 0;
    int which = data[0] % 4;
    int index = data[1] % 4;
    auto in = fuzzinput::stream(data + 2, size - 2);
    std::string error;
    bool ok = false;
    tw::SceneResourceTables scene;
    switch (which) {
        case 0: {
            tw::GlobalResourceTables global;
            ok = tw::ResourceLoader::loadGlobalData(*in, global, error);
            break;
        }
        case 1: {
            // Four scenes at fixed places, four actor types.
            tw::GlobalResourceTables global;
            global.sceneCount = 4;
            global.sceneOffsets.init(5);
            // Five offsets for four scenes: 0, 16, 32, 48 and 64, so even scene 3 has an offset
            // after its own.
            for (int i = 0; i <= 4; ++i) global.sceneOffsets[i] = i * 16;
            global.actorTypeCount = 4;
            global.actorTypeAnimationIDs.init(4);
            global.actorCountByAnimation = {{0, 0}};
            ok = tw::ResourceLoader::loadSceneRecord(*in, global, index, scene, error);
            if (ok) {
                std::map<int32_t, int32_t> counts = global.actorCountByAnimation;
                bool counted = tw::ResourceLoader::countAnimationActors(global, scene, counts, error);
                fuzzinput::requireReason(counted, error);
                // Runs from -1 to the actor count itself, so an index just outside each end is
                // tried too.
                for (int a = -1; a <= scene.sceneActorCount; ++a) scene.actorWord(a, a);
            }
            break;
        }
        case 2:
            if (index & 1) scene.stringSections[index].init(1);  // a section already held is passed over
            ok = tw::ResourceLoader::loadStringSections(*in, scene, error);
            break;
        default:
            ok = tw::ResourceLoader::loadKeyArrays(*in, index, scene, error);
            break;
    }
    fuzzinput::requireReason(ok, error);
    return 0;
}
