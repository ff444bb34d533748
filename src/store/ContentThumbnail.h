#pragma once
// GetThumbnail of a catalogue item: its best thumbnail (the stored copy, else the packaged
// file) through the image cache. It lives with the store, not with the records, because the
// records must not depend on the store.
#include <functional>

#include "data/Content.h"
#include "platform/engine/Handle.h"
#include "platform/image/Texture.h"

namespace lv::FbDatabase {

// The callback receives the image (null when it cannot be loaded); nothing is called once
// `owner` is gone.
void GetThumbnail(const Content& content, Entity* owner, std::function<void(TexturePtr)> callback);

}  // namespace lv::FbDatabase
