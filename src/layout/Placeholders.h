#pragma once
namespace lv {

// A scene whose screens arrive with later work: one named root object.
void BuildPlaceholderScene(const char* rootName);

}  // namespace lv
