/*
 * Forwards a position to its object's transform; the position field stays untouched.
 */
#include "runner/TransformHelper.h"

#include "platform/core/Transform.h"

void TransformHelper::setPosition(glm::vec3 pos) { transform().setPosition(pos); }
