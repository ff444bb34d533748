/*
 * Fills the brand's name into a text template; _content itself stays unchanged, so branding can
 * run again with another name.
 */
#include "shell/BrandedText.h"

#include "platform/ui/Text.h"

namespace lv {

std::string BrandedText::Format(std::string_view content, std::string_view name) {
    constexpr std::string_view marker = "{0}";
    std::string out;
    size_t from = 0;
    // The search resumes behind the marker in content, so a {0} inside name is not replaced.
    for (size_t at; (at = content.find(marker, from)) != std::string_view::npos; from = at + marker.size()) {
        out.append(content.substr(from, at - from));
        out.append(name);
    }
    out.append(content.substr(from));
    return out;
}

void BrandedText::Brand(const lv::Brand& brand) {
    if (Text* text = _text.Get()) text->SetText(Format(_content, brand.Name));
}

}  // namespace lv
