#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;
struct AniData;
class ContractionMLG;

// The UI forms of "uiform.bin" (per form, per widget, an 18-field record:
// z-order, UI animation and actions, a parameter and the rectangle on the
// 1280 x 720 design screen) and the UI animations of "uires.bin", loaded
// and released as screens come and go. The animation player reads UI
// animations (source 1) from the tables kept here.
//
// It lives in the UI folder, not with the resource loader: it loads
// animations, and the animation code already reads the resource tables.
class UIResourceData : public Singleton<UIResourceData> {
public:
    static constexpr const char* kFormFile = "uiform.bin";
    static constexpr const char* kArchive = "uires.bin";
    static constexpr int kFieldCount = 18;
    // Record fields the game reads.
    enum Field { kZOrder = 1, kAnimation = 2, kAction = 3, kAction2 = 4, kParam = 7, kX = 9, kY, kWidth, kHeight };

    UIResourceData();
    ~UIResourceData();

    // Reads "uiform.bin" and makes the animation and image tables (null
    // slots) and the id list 0..uiAnimationCount - 1. A missing or damaged
    // form file stops the program naming it: no screen can be laid out.
    void loadUIForm(int animationSlots, int imageSlots, int uiAnimationCount);
    // The directory, then the forms, from one stream. False (with a
    // message) when the data ends early or a count is negative; the forms
    // read so far are then replaced by nothing.
    bool readUIFormFile(TWInputStream& in, std::string& error);
    bool readFormDirectory(TWInputStream& in, std::string& error);
    bool readForms(TWInputStream& in, std::string& error);

    // Loads the listed UI animations and their images from "uires.bin" (the
    // loader's UI mode on, images decoded at once); loaded entries stay.
    // The list is sorted in place.
    void loadUIAnimations(TWVectorT<int>& ids);
    // Releases the listed animations and the images only they use.
    void releaseUIAnimations(TWVectorT<int>& ids);
    // Releases every slot whose id is not in keep (sorted in place).
    void releaseUIAnimationsExcept(TWVectorT<int>& keep);

    // Field 1, 2, 3, 4, 7 as a signed 16-bit value; 0 outside the forms.
    int getWidgetZOrder(int form, int widget) const { return field(form, widget, kZOrder); }
    int getWidgetAnimationID(int form, int widget) const { return field(form, widget, kAnimation); }
    int getWidgetActionID(int form, int widget) const { return field(form, widget, kAction); }
    int getWidgetActionID2(int form, int widget) const { return field(form, widget, kAction2); }
    int getWidgetParam(int form, int widget) const { return field(form, widget, kParam); }
    // These need a form and widget that exist (a fatal check otherwise).
    engine::Rect getWidgetRect(int form, int widget) const;
    engine::Size getWidgetSize(int form, int widget) const;
    // The top-left corner in GL coordinates: (x, 720 - y).
    engine::Vec2 getWidgetPosition(int form, int widget) const;

    int getFormCount() const { return uiForms_.getSizeInt32(); }
    // Widgets of a form; 0 outside the forms.
    int getWidgetCount(int form) const;
    // Any field of a widget record; 0 outside the forms.
    int field(int form, int widget, int index) const;

    TWVectorT<AniData*>& uiAnimations() { return uiAnimations_; }
    TWVectorT<ContractionMLG*>& uiMLGs() { return uiMLGs_; }
    const TWVectorT<std::string>& formNames() const { return formNames_; }
    const TWVectorT<TWVectorT<short>>& formLists() const { return formLists_; }
    const TWVectorT<int>& uiAnimationIDs() const { return uiAnimationIDs_; }

    // Deletes every loaded animation and image and empties both tables.
    void releaseAll();

private:
    // Points the animation player's UI source at these tables (a test may
    // have pointed it elsewhere).
    void linkPlayer();

    TWVectorT<TWVectorT<short, 2>> uiForms_;
    TWVectorT<std::string> formNames_;
    TWVectorT<TWVectorT<short>> formLists_;
    TWVectorT<int> uiAnimationIDs_;
    TWVectorT<AniData*> uiAnimations_;
    TWVectorT<ContractionMLG*> uiMLGs_;
};

}  // namespace tw
