#pragma once

// The numbers by which screens, boxes and special nodes find each other:
// node tags of the screens on the screen stack (a screen's "layer id"),
// of nodes on the box layer and the running scene, and the z-orders boxes
// are added at. Screens use these names, never the bare numbers.
namespace tw {

// The plain panel image of the game's boxes and pop-ups.
constexpr const char* kBoxImage = "k.png";

enum UILayerTag : int {
    kTagBag = 0,
    kTagFightHUD = 1,
    kTagSoulCards = 2,
    kTagSoulDetails = 3,
    kTagStrengthen = 4,
    kTagInlay = 5,
    kTagHub = 6,
    kTagWorldMap = 7,
    kTagMissions = 8,
    kTagSettlement = 9,
    // The stack's visibility save leaves this one visible.
    kTagDialogue = 10,
    kTagRefine = 11,
    kTagOutfit = 12,
    // The goods information pop-up, inside the screen that opened it.
    kTagGoodsInfo = 13,
    kTagResolveCompose = 14,
    kTagLottery = 15,
    kTagReviveBox = 16,
    kTagStorage = 17,
    kTagSuitDisplay = 18,
    kTagRewards = 19,
    kTagPowerUpHub = 20,
    kTagUnlimitedPackage = 21,
    kTagGodFight = 22,
    kTagDemonTower = 23,
    kTagFirstGift = 24,
    kTagNewbieGift = 25,
    kTagTutorial = 26,
    // The skip-story button, on the box layer.
    kTagSkipStory = 27,
    // The 2 s input block at the start of the hub and the world map.
    kTagInputBlocker = 28,
    kTagRelic = 29,
    kTagProps = 30,
    kTagDungeonSelect = 31,
    // The wait box of a purchase restore, on the running scene.
    kTagRestoreWait = 420,
    // Part sprites drawn with the outline effect.
    kTagOutlineSprite = 800,
};

// Check-box tags of the hero-selection screen: the hero role each box stands for.
enum UIHeroBoxTag : int { kTagHeroBox0 = 0, kTagHeroBox1 = 1, kTagHeroBox2 = 2 };

// Children of the on-screen joystick and the tag of its background's action.
enum UIJoyStickTag : int { kTagJoyStickBack = 88, kTagJoyStickAction = 999 };

// A label's horizontal alignment, as the builders take it.
enum UITextAlignment : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// Where boxes go: message, reminder and pop-up boxes on the box layer (or the
// running scene), and the scenes' screens above their backgrounds.
enum UIZOrder : int { kZBox = 10, kZOffer = 100 };

}  // namespace tw
