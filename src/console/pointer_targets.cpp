#include "console/pointer_targets.h"

#include <algorithm>

#include "platform/display.h"

namespace tavorin {

PointerTargets::Layer::~Layer() {
  if (owner_ == nullptr) {
    return;
  }
  // Layers close in the order widgets return, newest first, but one left open by a widget's
  // owner for longer must not take a newer one with it.
  std::erase_if(owner_->layers_, [this](const LayerTargets& layer) { return layer.id == id_; });
}

void PointerTargets::Layer::add(Target target) {
  if (LayerTargets* layer = owner_ != nullptr ? owner_->find(id_) : nullptr) {
    layer->targets.push_back(std::move(target));
  }
}

void PointerTargets::Layer::add_anywhere(int key) {
  add(Target{0, 0, kScreenRows - 1, kScreenColumns - 1,
             [key](int /*row*/, int /*column*/) { return std::vector<int>{key}; }});
}

PointerTargets::Layer PointerTargets::open_layer() {
  const int id = next_id_++;
  layers_.push_back(LayerTargets{id, {}});
  return Layer(*this, id);
}

PointerTargets::LayerTargets* PointerTargets::find(int id) {
  const auto found = std::find_if(layers_.begin(), layers_.end(),
                                  [id](const LayerTargets& layer) { return layer.id == id; });
  return found == layers_.end() ? nullptr : &*found;
}

std::vector<int> PointerTargets::keys_at(int row, int column) const {
  if (layers_.empty()) {
    return {};
  }
  const std::vector<Target>& targets = layers_.back().targets;
  for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
    if (row >= target->top && row <= target->bottom && column >= target->left &&
        column <= target->right && target->keys) {
      return target->keys(row, column);
    }
  }
  return {};
}

}  // namespace tavorin
