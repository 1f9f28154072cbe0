/*
 * Builds the about box on its first entry. aboutText() joins fixed markup lines with the version
 * and partner values read from GamePay, and the result fills one wiki panel centred on a place
 * taken from the form. aboutText() is static and works from its two arguments alone, so it needs
 * no box.
 */
#include "game/Screens/frontend/GUIabout.h"

#include "engine/base/Create.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

const FormID kAboutForm(GUIabout::kForm);
constexpr const char* kLineEnd = "[absLF ][LF<height:10>]";

std::string unit(const std::string& text) { return "[" + text + "]"; }

}  // namespace

GUIabout::GUIabout() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIabout* GUIabout::create() { return engine::createWith<GUIabout>(&TWUILayer::init); }

std::string GUIabout::aboutText(const std::string& version, const std::string& partner) {
    std::string text;
    text += unit("游戏名称：凡特之刃") + kLineEnd;
    text += std::string("[游戏类型：横版动作角色扮演]") + kLineEnd;
    text += unit("开发商：Vantor2 项目组") + kLineEnd;
    // An empty version is shown as 1.0.0, so the line never ends in a blank.
    text += "[游戏版本: " + (version.empty() ? std::string("1.0.0") : version) + "]" + kLineEnd;
    // Placeholders: this build has no service line.
    text += unit("客服电话：000-0000-0000") + kLineEnd;
    text += unit("客服邮箱：support@example.invalid") + kLineEnd;
    text += unit("商务 QQ：00000") + "[indent<width:20>] " + unit("00000") + kLineEnd;
    // The comparison is exact: "arcpay" adds this one line at the end, and an empty or different
    // partner leaves the text ending with the contacts.
    if (partner == "arcpay")
        text += unit("本游戏的文字与图片版权归开发商所有，发行运营商对其内容不承担任何责任") + kLineEnd;
    return text;
}

void GUIabout::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // A re-entry stops here; building again would add a second set of children and overwrite
    // text_.
    if (!firstEnter()) return;
    createAniButton(kAboutForm, kBackground, this, {.swallow = true, .pressFeedback = true});
    if (AniUIButton* closeButton =
            createAniButton(kAboutForm, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        closeButton->setClickCallback([this](engine::Ref*) { removeFromParentAndCleanup(true); });
    const GamePay& pay = GamePay::instance();
    text_ = UIWiki::create(0, 0, aboutText(pay.getKeyValue("gameVersion"), pay.getKeyValue("pay.partnerName")));
    if (!text_) return;
    text_->alignLinesCenter();
    text_->draggable_ = false;
    addChild(text_, 10);
    // Half the place's size is added to reach its middle: a place at (100, 50) sized 400 by 300
    // puts the panel at (300, 200).
    const engine::Size place = getUIElementSize(kAboutForm, kTextPlace);
    text_->setPosition(getUIElementPosition(kAboutForm, kTextPlace) + engine::Vec2(place.width / 2, place.height / 2));
}

}  // namespace tw
