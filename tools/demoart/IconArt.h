#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The goods and skill icons: one level animation whose action k shows icon
// k alone, centred on the origin. The tables name an icon by its place in
// this list ("@icon.copper" in the demo sources); "good", "gear" and
// "skill" are the plain icons of rows that name none.
const std::vector<std::string>& iconNames();

// Appends the icons' record and its sheet; mlgId is the sheet's image id
// (the archive is padded up to the icons' record already).
void addIcons(datafmt::AniArchiveSpec& a, int16_t mlgId);

// The soul fighters' card pictures as a level animation ("icons.spirits",
// actions as "ui.cards"): a good on the ground is drawn from the level
// animation of its icon's id, and a scrap's icon is UI animation 7's card,
// so level animation 7 must show the same pictures.
void addSpiritIcons(datafmt::AniArchiveSpec& a, int16_t mlgId);

// The UI icons: "ui.cards", the soul fighters' card icons (action 0 the
// tiger, then the wolf, crane, bear, fox, snake and eagle), which the game
// looks for at UI animation 7; "ui.money", the price
// icons (action 0 copper, 1 ingots).
void addCardIcons(datafmt::AniArchiveSpec& a);
void addMoneyIcons(datafmt::AniArchiveSpec& a);

}  // namespace tw::demoart
