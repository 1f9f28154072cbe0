#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/renderer/Renderer.h"

namespace engine {

// Flags a camera carries; a node draws for cameras whose flag shares a bit
// with its camera mask.
enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// A node that holds a projection and derives its view matrix from its own
// place in the tree. A scene registers the cameras that enter it.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // Set up from the director's window size and projection; init is not called.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The camera whose pass Scene::render is running; null outside it. The
    // renderer keeps it, as its culling depends on it.
    static const Camera* getVisitingCamera() { return Renderer::getVisitingCamera(); }
    static void setVisitingCamera(const Camera* camera) { Renderer::setVisitingCamera(camera); }

    ~Camera() override;

    void setPosition3D(const Vec3& position) override;
    void onEnter() override;
    void onExit() override;

    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    const Mat4& getProjectionMatrix() const { return projection_; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;

    Scene* getCameraScene() const { return scene_; }
    void setScene(Scene* scene);

    unsigned short getCameraFlag() const { return cameraFlag_; }
    void setCameraFlag(CameraFlag flag) { cameraFlag_ = static_cast<unsigned short>(flag); }
    void setCameraFlag(unsigned short flag) { cameraFlag_ = flag; }

    float getFieldOfView() const { return fieldOfView_; }
    float getAspectRatio() const { return aspectRatio_; }
    float getNearPlane() const { return nearPlane_; }
    float getFarPlane() const { return farPlane_; }
    Type getType() const { return type_; }

protected:
    friend struct Creator;
    Camera();

    Scene* scene_ = nullptr;  // not retained
    Mat4 projection_;
    mutable Mat4 view_;
    mutable Mat4 viewInv_;
    mutable Mat4 viewProjection_;
    Vec3 up_;
    Type type_ = Type::PERSPECTIVE;
    float fieldOfView_ = 0.0f;
    float zoom_[2] = {0.0f, 0.0f};
    float aspectRatio_ = 0.0f;
    float nearPlane_ = 0.0f;
    float farPlane_ = 0.0f;
    mutable bool viewProjectionDirty_ = true;
    unsigned short cameraFlag_ = 1;
};

}  // namespace engine
