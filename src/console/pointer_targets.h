#pragma once
// Where the screen's prompts are, for taps and clicks. The widgets that draw something a
// student may tap (light-bar menu prompts, fields, a picture or table that waits for any key)
// say where it stands and which keys a tap on it stands for, while they wait for keys; the
// console turns a tap reported by a backend (platform/pointer_input.h) into those keys, so that
// a tap does exactly what the keys would and the screens need nothing of their own for it.
//
// Targets come in layers: a dialog drawn over a menu, or a picture shown from inside one, opens
// a layer of its own, and only the newest layer is met by taps. A tap that meets no target of
// it is no key at all.

#include <functional>
#include <vector>

namespace tavorin {

class PointerTargets {
 public:
  // The keys a tap at (row, column) of the target stands for, asked at the time of the tap so
  // that they can depend on where a menu's bar is then.
  using KeysFor = std::function<std::vector<int>(int row, int column)>;

  struct Target {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    KeysFor keys;
  };

  // The targets of one widget's wait; closed, with its targets, when it goes.
  class [[nodiscard]] Layer {
   public:
    Layer(Layer&& other) noexcept : owner_(other.owner_), id_(other.id_) { other.owner_ = nullptr; }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    Layer& operator=(Layer&&) = delete;
    ~Layer();

    void add(Target target);
    // The whole screen as one target.
    void add_anywhere(int key);

   private:
    friend class PointerTargets;
    Layer(PointerTargets& owner, int id) : owner_(&owner), id_(id) {}

    PointerTargets* owner_;
    int id_;
  };

  // Opens a layer over all the others.
  Layer open_layer();

  // The keys of the newest layer's target at (row, column), the last added where targets
  // overlap; none when it meets nothing or no layer is open.
  std::vector<int> keys_at(int row, int column) const;

 private:
  struct LayerTargets {
    int id;
    std::vector<Target> targets;
  };
  LayerTargets* find(int id);

  std::vector<LayerTargets> layers_;
  int next_id_ = 1;
};

}  // namespace tavorin
