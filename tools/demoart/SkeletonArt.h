#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/SkeletonFormats.h"

// The demo's skeletal animations, painted with cairo: the start-up logo and
// the three heroes of the hero selection.
namespace tw::demoart {

struct SkeletonArtFile {
    std::string name;  // under the resource root
    std::string bytes;
    bool inDatabase = false;  // the heroes' WebP pages go into the data files
};

// The logo: "spine/logo/logo.json", "logo.atlas" and its PNG page
// "logo.png", a non-looping "animation" of two seconds.
// The heroes "spine/sj", "spine/lh", "spine/yh": "skeleton.json",
// "skeleton.atlas" and a WebP page "skeleton.webp", each a looping
// "animation" of nine bones.
std::vector<SkeletonArtFile> skeletonArtFiles();

// The specs behind those files, for tests and benchmarks.
datafmt::SkeletonSpec logoSkeleton();
datafmt::SkeletonSpec heroSkeleton(int hero);  // 0 sj, 1 lh, 2 yh
const std::vector<std::string>& heroFolders();  // "spine/sj", "spine/lh", "spine/yh"
// How far above its root bone a hero's origin lies (the feet stand 4
// points above the root): the hero selection places the origins 290, 310
// and 30 points above the stand's lower edge, and these put the feet on the
// dais's top.
float heroRootBelowOrigin(int hero);

}  // namespace tw::demoart
