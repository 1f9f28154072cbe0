#pragma once

#include <cstdint>

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;

// What a screen with lock rows answers them: the bag shown in its grid, and
// the price moving on to the next lock once a row was bought.
class LockRowScreen {
public:
    // The package type (0 equipment bag, 1 item bag) of the bag grid.
    virtual int32_t getShownPackageType() const = 0;
    // The lock of that grid (the bag's, or the limited storage's) on the
    // new first locked row shows the next row's price.
    virtual void refreshLockPrice(bool heroPackage) = 0;

protected:
    ~LockRowScreen() = default;
};

// Where a lock row sits and what it buys.
struct LockRowStyle {
    // The screen whose list holds the row.
    int screenTag = kTagBag;
    // A row of the shown bag (true) or of the limited storage.
    bool heroPackage = true;
};

// One locked row of a goods grid: "locked", or on the first locked row the
// ingot price of buying it. A tap on the first one buys the row of its
// package; it then hides and the next lock shows the price. Only a touch
// that began inside the visible list counts, so a row scrolled out of view
// buys nothing.
class LockRow : public TWUILayer {
public:
    static constexpr int kForm = 53;
    static constexpr int kButton = 29, kText = 30, kPriceIcon = 31, kPrice = 32;
    // "解锁需要" before a price, "未解锁" without one.
    static constexpr int kPriceCaption = 119, kLockedCaption = 120;

    static LockRow* create(const LockRowStyle& style, int32_t row, int32_t price, bool unlockable);
    ~LockRow() override;

    // 0 shows "locked" alone; any other price the caption, the price and
    // the ingot icon.
    void setPrice(int32_t price);
    // The button's click.
    void onClicked();

    int32_t getRow() const { return row_; }
    int32_t getPrice() const { return price_; }
    bool isUnlockable() const { return unlockable_; }
    const LockRowStyle& getStyle() const { return style_; }
    AniUIButton* getButton() const { return button_; }
    StringUIButton* getTextLabel() const { return textLabel_; }
    StringUIButton* getPriceLabel() const { return priceLabel_; }
    AniPlayer* getPriceIcon() const { return priceIcon_; }

protected:
    friend struct engine::Creator;
    LockRow(const LockRowStyle& style, int32_t row, int32_t price, bool unlockable);
    bool initItem();
    template <typename Lock>
    static Lock* make(const LockRowStyle& style, int32_t row, int32_t price, bool unlockable) {
        return engine::createWith<Lock>([](Lock* lock) { return static_cast<LockRow*>(lock)->initItem(); }, style,
                                        row, price, unlockable);
    }

private:
    // The screen of the list holding the row, when the touch began inside
    // the visible list; null otherwise.
    LockRowScreen* screenOfTouch();

    LockRowStyle style_;
    int32_t row_ = 0;
    int32_t price_ = 0;
    bool unlockable_ = true;
    // Children of the row, gone with it.
    AniUIButton* button_ = nullptr;
    StringUIButton* textLabel_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    AniPlayer* priceIcon_ = nullptr;
};

// The bag's lock rows (tag 0), always of the bag shown.
class BoxLock : public LockRow {
public:
    static BoxLock* create(int32_t row, int32_t price, bool unlockable);

protected:
    using LockRow::LockRow;
    friend struct engine::Creator;
};

// The storage screen's lock rows (tag 17): of its bag grid, or of the
// limited storage.
class PackageLock : public LockRow {
public:
    static PackageLock* create(int32_t row, int32_t price, bool forHeroPackage);

protected:
    using LockRow::LockRow;
    friend struct engine::Creator;
};

}  // namespace tw
