#pragma once

namespace vendral::collect {

// What "添加到列表" does with the address box: add one item page (单品), or list every item of a
// category (列表) or of a shop (店铺).
enum class CollectMode { SingleItem, Category, Shop };

}  // namespace vendral::collect
