#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/Base/file/DataLoad.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;

// Element codes of condition and action parameters: 0 i32, 1 and 3 string,
// 2 and 4 i16, 5 two i32, 6 a counted i32 list; other codes carry nothing.
using AIElementType = int32_t;

struct AICondType {
    int32_t id = 0;
    std::vector<AIElementType> elements;
};
using AIActionType = AICondType;

struct AICond {
    int32_t typeID_ = 0;
    std::vector<int32_t> vectorData;  // pool slots, one per valued element
    int32_t joinWithNext = 0;         // 0 AND, other OR
};

struct AIAction {
    int32_t typeID_ = 0;
    std::vector<int32_t> vectorData;
};

struct AICondActionBlock {
    std::vector<AICond> conditions;
    std::vector<AIAction> actions;
    std::vector<AIAction> elseActions;
};

struct AIState {
    std::string name;
    std::vector<AICondActionBlock> blocks;
};

struct AIType {
    std::string name;
    std::vector<AIState> states;
};

// The AI machines of "AIData.bin": condition and action types, then the AI
// types (indexed by AIID) whose parameter values live in three pools.
class AIDataLoader : public Singleton<AIDataLoader> {
public:
    static constexpr const char* kFileName = "AIData.bin";

    // A missing or empty file is logged and loads nothing (every AIID then
    // builds no AI); data that ends early or names an undeclared type stops
    // the program with a message naming the file.
    void load();
    // Replaces what is loaded; on failure nothing changes.
    bool load(TWInputStream& in, std::string& error);

    int32_t intSlotCount_ = 0;
    int32_t stringSlotCount_ = 0;
    int32_t vectorSlotCount_ = 0;
    std::vector<AIType> vecAITypes_;
    std::map<int32_t, AICondType> mapCondTypes_;
    std::map<int32_t, AIActionType> mapActionTypes_;
    DataValuePool pool_;

private:
    bool readElementValue(TWInputStream& in, std::vector<int32_t>& slots, AIElementType code, std::string& error);
};

}  // namespace tw
