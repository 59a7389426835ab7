#pragma once
// Conversions between the game's GLM types and Bullet's. Only the physics
// code includes this header.

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Math.h"

namespace dl::bt {

inline btVector3 vec(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion quat(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }
inline btTransform transform(Vec3 origin, Quat rotation) { return btTransform(quat(rotation), vec(origin)); }

}  // namespace dl::bt
