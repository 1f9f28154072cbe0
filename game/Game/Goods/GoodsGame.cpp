/*
 * Holds the installed game as one unowned pointer, which install() replaces, get() insists on and
 * current() may answer null.
 */
#include "game/Game/Goods/GoodsGame.h"

#include "game/Base/exit/FatalCheck.h"

namespace tw {

namespace {
GoodsGame* g_game = nullptr;
}  // namespace

GoodsGame& GoodsGame::get() {
    TW_CHECK(g_game != nullptr);
    return *g_game;
}

GoodsGame* GoodsGame::current() { return g_game; }

void GoodsGame::install(GoodsGame* game) { g_game = game; }

}  // namespace tw
