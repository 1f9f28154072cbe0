#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::scriptAction {

// A decoded script command: its parameters in the order the decoder pushed
// them, its opcode and its answer to the queue (0 go on, 1 wait for the next
// frame, 2 pause until the dialogue it opened is answered).
class ActionScriptBase {
public:
    enum Answer : int32_t { kGoOn = 0, kNextFrame = 1, kPause = 2 };
    enum Kind : int32_t { kPlain = 0, kDialog = 1, kSetAction = 2 };

    ActionScriptBase(int32_t opcode, int32_t retCode) : opcode_(opcode), retCode_(retCode) {}
    virtual ~ActionScriptBase() = default;

    // The step's work; answers how the queue goes on.
    virtual int32_t operator()() { return retCode_; }
    virtual int32_t kind() const { return kPlain; }

    void pushData(int32_t value) { params_.push_back(value); }
    const std::vector<int32_t>& params() const { return params_; }
    int32_t opcode() const { return opcode_; }
    int32_t retCode() const { return retCode_; }

protected:
    // Parameter i; 0 past the pushed ones.
    int32_t p(size_t i) const { return i < params_.size() ? params_[i] : 0; }

    std::vector<int32_t> params_;
    int32_t opcode_;
    int32_t retCode_;
};

#define TW_SCRIPT_STEP(Name)                       \
    class Name : public ActionScriptBase {         \
    public:                                        \
        using ActionScriptBase::ActionScriptBase;  \
        int32_t operator()() override;             \
    }

TW_SCRIPT_STEP(ActionScriptMoveObject);               // 1
TW_SCRIPT_STEP(ActionScriptTransform);                // 2
TW_SCRIPT_STEP(ActionScriptAddRoleItem);              // 3
TW_SCRIPT_STEP(ActionScriptDelRoleItem);              // 4
TW_SCRIPT_STEP(ActionScriptSetRolePropertyValue);     // 6
TW_SCRIPT_STEP(ActionScriptAddGoodsItem);             // 7
TW_SCRIPT_STEP(ActionScriptAddEquipsItem);            // 8
TW_SCRIPT_STEP(ActionScriptSetQuestItem);             // 15
TW_SCRIPT_STEP(ActionScriptSetConditionSystemValue);  // 16
TW_SCRIPT_STEP(ActionScriptSetMusicItem);             // 17
TW_SCRIPT_STEP(ActionScriptCameraControl);            // 22
TW_SCRIPT_STEP(ActionScriptMoveCameraToPt);           // 23
TW_SCRIPT_STEP(ActionScriptCameraFollowObj);          // 24
TW_SCRIPT_STEP(ActionScriptMoveCameraToObj);          // 25
TW_SCRIPT_STEP(ActionDelayTimer);                     // 26
TW_SCRIPT_STEP(ActionScriptAutoKey);                  // 27
TW_SCRIPT_STEP(ActionScriptMulitMoveObject);          // 30
TW_SCRIPT_STEP(ActionScriptAddNewGoodsItem);          // 39

#undef TW_SCRIPT_STEP

// 5: an animation change the frame logic plays out.
class ActionScriptSetRoleActionItem : public ActionScriptBase {
public:
    using ActionScriptBase::ActionScriptBase;
    int32_t operator()() override;
    int32_t kind() const override { return kSetAction; }
};

// 10: fills the game manager's dialogue line.
class ActionScriptDialog : public ActionScriptBase {
public:
    using ActionScriptBase::ActionScriptBase;
    int32_t operator()() override;
    int32_t kind() const override { return kDialog; }
};

// The step of an opcode with its answer code; null for an opcode without one.
std::shared_ptr<ActionScriptBase> createStep(int32_t opcode);

// Whether a music path from the data stays under the resource root: not
// empty, relative, without a ".." part.
bool isResourcePath(const std::string& path);

}  // namespace tw::scriptAction
