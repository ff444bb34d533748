/*
 * Fills a tile so that it can be reused: SetUp clears the tile's earlier image requests and click
 * listeners before adding new ones, and destruction clears the requests again.
 */
#include "menus/CategoryItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "store/RatioImage.h"
#include "store/ImageDownloader.h"

namespace lv {

void CategoryItem::SetUp(const std::string& labelText, const std::optional<std::string>& thumbUrl,
                         std::function<void()> onClick) {
    ImageDownloader::ClearAllRequests(this);
    if (image) {
        image->placeholder = defaultTexture;
        if (thumbUrl && !thumbUrl->empty()) image->RequestTexture(this, *thumbUrl);
        else image->SetTexture(defaultTexture);
    }
    if (label) label->SetText(labelText);
    if (button) {
        // Without this a reused tile would also run the callbacks of its earlier categories.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([onClick = std::move(onClick)] { if (onClick) onClick(); });
    }
}

void CategoryItem::OnDestroy() { ImageDownloader::ClearAllRequests(this); }

}  // namespace lv
