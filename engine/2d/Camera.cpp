/*
 * Builds a camera's projection and derives its view matrix from the node's own transform. The init
 * functions store the parameters and rebuild the projection, while moving or turning the node
 * changes the view. Both paths meet in one dirty flag, so the combined matrix is multiplied again
 * only after one of them has changed. Entering and leaving the tree adds the camera to its scene's
 * camera list and removes it.
 */
#include "engine/2d/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/2d/Scene.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/math/Quaternion.h"

namespace engine {

Camera* Camera::create() {
    return createWith<Camera>([&](Camera* camera) {
        camera->initDefault();
        return true;
    });
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    return createWith<Camera>([&](Camera* camera) {
        camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
        return true;
    });
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    return createWith<Camera>([&](Camera* camera) {
        camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
        return true;
    });
}

Camera::Camera() = default;

Camera::~Camera() {
    // A camera outliving its pass in the scene must not stay in its list.
    setScene(nullptr);
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    switch (director->getProjection()) {
        // A 960 by 640 window gives an aspect ratio of 1.5, an eye above (480, 320) and a far
        // plane 320 beyond the eye's height. The position must be set before lookAt, which reads
        // it to find the viewing direction.
        case Director::Projection::_3D: {
            const float zEye = director->getZEye();
            initPerspective(60, size.width / size.height, 10, zEye + size.height / 2.0f);
            setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zEye));
            lookAt(Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
            break;
        }
        // The orthographic volume starts at 0 on both axes, so a camera at the origin already has
        // the window's lower left corner at its own.
        case Director::Projection::_2D:
            initOrthographic(size.width, size.height, -1024, 1024);
            setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
            setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
            break;
        default:
            break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    type_ = Type::PERSPECTIVE;
    fieldOfView_ = fieldOfView;
    aspectRatio_ = aspectRatio;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
    Mat4::createPerspective(fieldOfView_, aspectRatio_, nearPlane_, farPlane_, &projection_);
    viewProjectionDirty_ = true;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    type_ = Type::ORTHOGRAPHIC;
    zoom_[0] = zoomX;
    zoom_[1] = zoomY;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
    Mat4::createOrthographicOffCenter(0, zoom_[0], 0, zoom_[1], nearPlane_, farPlane_, &projection_);
    viewProjectionDirty_ = true;
    return true;
}

void Camera::setPosition3D(const Vec3& position) {
    Node::setPosition3D(position);
    markTransformDirty();
}

// Builds three perpendicular axes and turns them into Euler angles for the node. The z axis points
// from the target back to the eye, as the camera looks down its negative z. With the eye at (0, 0,
// 10), the target at the origin and up (0, 1, 0), the axes are the identity and all angles are 0.
// Up must not be parallel to the viewing direction, or the cross product vanishes.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 upv = up;
    upv.normalize();
    Vec3 zaxis = getPosition3D() - target;
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    Mat4 rotation = Mat4::IDENTITY;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[3] = 0;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[7] = 0;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    rotation.m[11] = 0;

    Quaternion q;
    rotation.getRotation(&q);

    constexpr float kRadToDeg = 57.29578f;
    // Rounding can push the sine slightly past 1, where asin would return NaN, hence the clamp.
    const float angleX = kRadToDeg * std::asin(std::clamp(2 * (q.w * q.x - q.z * q.y), -1.0f, 1.0f));
    const float angleY = kRadToDeg * std::atan2(2 * (q.w * q.y + q.z * q.x), 1 - 2 * (q.y * q.y + q.x * q.x));
    const float angleZ = kRadToDeg * std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.z * q.z + q.x * q.x));
    setRotation3D(Vec3(angleX, angleY, angleZ));
}

// Detects movement by comparing the current world transform with the one last inverted, and raises
// the dirty flag when they differ.
const Mat4& Camera::getViewMatrix() const {
    const Mat4 viewInv = getNodeToWorldTransform();
    // A camera that has not moved costs no inversion.
    if (std::memcmp(viewInv.m, viewInv_.m, sizeof(viewInv.m)) != 0) {
        viewProjectionDirty_ = true;
        viewInv_ = viewInv;
        view_ = viewInv.getInversed();
    }
    return view_;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Must run before the flag is tested, since this call is what notices that the node has moved.
    getViewMatrix();
    if (viewProjectionDirty_) {
        viewProjectionDirty_ = false;
        viewProjection_ = projection_ * view_;
    }
    return viewProjection_;
}

// Leaves the old scene's list before joining the new one, so the camera is listed in at most one
// scene. The searches keep a camera from being listed twice; null only detaches.
void Camera::setScene(Scene* scene) {
    if (scene_ == scene) return;
    if (scene_) {
        auto& cameras = scene_->cameras_;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        if (it != cameras.end()) cameras.erase(it);
        scene_ = nullptr;
    }
    if (scene) {
        scene_ = scene;
        auto& cameras = scene->cameras_;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
    }
}

void Camera::onEnter() {
    // A scene already assigned through setScene is kept.
    if (!scene_) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

}  // namespace engine
