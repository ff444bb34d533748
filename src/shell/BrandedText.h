#pragma once
// A text that names the brand: _content with the brand's Name in place of every {0}.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IBranded.h"

namespace lv {

class Text;

class BrandedText : public Component, public IBranded {
public:
    Handle<Text> _text;
    std::string _content;
    void Brand(const lv::Brand& brand) override;

    static std::string Format(std::string_view content, std::string_view name);
};

}  // namespace lv
