#pragma once

#include <string>

namespace engine {

// What every text node answers: its text as UTF-8.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
