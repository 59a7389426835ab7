#pragma once
// How an owner of GL objects lets them go. While their context lives they
// are deleted (a phone short of memory). Once the context is gone its
// objects went with it, and their names may already belong to objects of
// the new context, so they are only forgotten. Either way the owner makes
// them again when next asked to draw (or when built again).

namespace dl::fe {

enum class GlDrop { Delete, Forget };

}  // namespace dl::fe
