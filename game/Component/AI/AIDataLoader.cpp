/*
 * Reads the AI data file into types, states and rule blocks. The condition and action types come
 * first, because a later record is a type id followed by values whose layout the type's element
 * codes give. Values go into shared pools and the records keep slot numbers, so records and pools
 * belong together. Everything is read into a fresh loader that replaces the current one only after
 * the last check has passed; an undeclared type or a stream that ends early returns false with a
 * message.
 */
#include "game/Component/AI/AIDataLoader.h"

#include "engine/base/Console.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"

namespace tw {

using namespace dataload;

void AIDataLoader::load() {
    engine::log("Ready to load :%s", kFileName);
    TWInputStream in(kFileName);
    if (!hasData(in, kFileName)) return;
    std::string error;
    if (!load(in, error)) TW_DATA_FAIL(kFileName, error);
    engine::log("Load file:%s finish!", kFileName);
}

namespace {

// Every count of this file is an i16 in which anything below 1 means none.
int16_t readCount(TWInputStream& in) {
    int16_t n = in.readInt16();
    return n < 1 ? 0 : n;
}

// Serves both the condition and the action table, which have the same layout. When a type id
// appears twice, the later entry replaces the earlier one.
bool readTypes(TWInputStream& in, std::map<int32_t, AICondType>& types, const char* what, std::string& error) {
    int16_t count = readCount(in);
    // 4 is the smallest type record in bytes: an i16 id and an i16 element count of zero.
    if (!fits(in, count, 4, what, error)) return false;
    for (int i = 0; i < count; ++i) {
        AICondType type;
        type.id = in.readInt16();
        int16_t k = readCount(in);
        if (!fits(in, k, 2, "element codes", error)) return false;
        for (int e = 0; e < k; ++e) type.elements.push_back(in.readInt16());
        types[type.id] = std::move(type);
    }
    return streamIntact(in, error);
}

}  // namespace

bool AIDataLoader::load(TWInputStream& in, std::string& error) {
    // Built from empty: a second load replaces the first, so that data read
    // again (the tools and benchmarks build several worlds in one process)
    // neither grows nor shifts the AI ids.
    AIDataLoader next;
    if (!readTypes(in, next.mapCondTypes_, "condition types", error)) return false;
    if (!readTypes(in, next.mapActionTypes_, "action types", error)) return false;

    // Works on next, not on this, so that ids are looked up among the types just read and slots
    // are taken from the new pools.
    auto readAction = [&](AIAction& action) {
        int32_t ID = in.readInt16();
        auto it = next.mapActionTypes_.find(ID);
        if (it == next.mapActionTypes_.end()) {
            error = "action type " + std::to_string(ID) +
                    " is not declared (mapActionTypes_.find(ID) != mapActionTypes_.end())";
            return false;
        }
        action.typeID_ = ID;
        for (AIElementType code : it->second.elements) {
            if (!next.readElementValue(in, action.vectorData, code, error)) return false;
        }
        return true;
    };

    int16_t aiTypes = readCount(in);
    if (!fits(in, aiTypes, 4, "AI types", error)) return false;
    for (int t = 0; t < aiTypes; ++t) {
        AIType type;
        type.name = in.readString();
        int16_t states = readCount(in);
        if (!fits(in, states, 4, "states", error)) return false;
        for (int s = 0; s < states; ++s) {
            AIState state;
            state.name = in.readString();
            int16_t blocks = readCount(in);
            if (!fits(in, blocks, 6, "blocks", error)) return false;
            for (int b = 0; b < blocks; ++b) {
                AICondActionBlock block;
                // The declarators are evaluated from left to right, which is the file order:
                // conditions, actions, else actions.
                int16_t c = readCount(in), a = readCount(in), e = readCount(in);
                // Lower bound in bytes: a condition takes at least an i8 join flag and an i16 id,
                // an action an i16 id. With 2 conditions, 1 action and 1 else action that is 2*3 +
                // 1*2 + 1*2 = 10. Parameters come on top and are checked as they are read.
                if (!fits(in, int64_t(c) * 3 + int64_t(a) * 2 + int64_t(e) * 2, 1, "conditions and actions", error))
                    return false;
                for (int i = 0; i < c; ++i) {
                    AICond cond;
                    cond.joinWithNext = in.readInt8();
                    int32_t ID = in.readInt16();
                    auto it = next.mapCondTypes_.find(ID);
                    if (it == next.mapCondTypes_.end()) {
                        error = "condition type " + std::to_string(ID) +
                                " is not declared (mapCondTypes_.find(ID)!=mapCondTypes_.end())";
                        return false;
                    }
                    cond.typeID_ = ID;
                    for (AIElementType code : it->second.elements) {
                        if (!next.readElementValue(in, cond.vectorData, code, error)) return false;
                    }
                    block.conditions.push_back(std::move(cond));
                }
                block.actions.resize(static_cast<size_t>(a));
                for (auto& action : block.actions) {
                    if (!readAction(action)) return false;
                }
                block.elseActions.resize(static_cast<size_t>(e));
                for (auto& action : block.elseActions) {
                    if (!readAction(action)) return false;
                }
                if (!streamIntact(in, error)) return false;
                state.blocks.push_back(std::move(block));
            }
            type.states.push_back(std::move(state));
        }
        if (!streamIntact(in, error)) return false;
        next.vecAITypes_.push_back(std::move(type));
    }
    if (!streamIntact(in, error)) return false;
    *this = std::move(next);
    return true;
}

bool AIDataLoader::readElementValue(TWInputStream& in, std::vector<int32_t>& slots, AIElementType code,
                                    std::string& error) {
    switch (code) {
        case 0:
        case 2:
        case 4: {
            // Both widths end up as 32-bit values in the int pool; an i16 keeps its sign.
            int32_t v = code == 0 ? in.readInt32() : in.readInt16();
            slots.push_back(intSlotCount_);
            pool_.ints[intSlotCount_++] = v;
            break;
        }
        case 1:
        case 3:
            slots.push_back(stringSlotCount_);
            pool_.strings[stringSlotCount_++] = in.readString();
            break;
        case 5: {
            int32_t first = in.readInt32();
            int32_t second = in.readInt32();
            slots.push_back(vectorSlotCount_);
            pool_.vectors[vectorSlotCount_++] = {first, second};
            break;
        }
        case 6: {
            int32_t n = in.readInt32();
            // A count of zero or less reads no values but still takes a slot, so the record's
            // later parameters keep their positions.
            if (n > 0 && !fits(in, n, 4, "list values", error)) return false;
            std::vector<int> values;
            for (int32_t i = 0; i < n; ++i) values.push_back(in.readInt32());
            slots.push_back(vectorSlotCount_);
            pool_.vectors[vectorSlotCount_++] = std::move(values);
            break;
        }
        // No slot is added either, so a position in vectorData counts valued elements only: for
        // codes 0, 9, 1 the string is at position 1, not 2.
        default:
            break;  // codes without a value
    }
    return streamIntact(in, error);
}

}  // namespace tw
