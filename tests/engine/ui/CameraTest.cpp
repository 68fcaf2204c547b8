// Screen points to world points and rays, and rays against box colliders.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Physics.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// Converts between screen pixels and world space through a camera and casts rays from it at box
// colliders. The fixture puts the main camera at z = -10 looking along +z, with a scale that lets
// expected values be worked out by hand. Screen y runs down from the top while world y runs up, so
// the tests expect the sign to flip.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() : runner_(Options()) {
        GameObject* o = GameObject::Create("Camera");
        o->SetTag("MainCamera");
        o->transform().localPosition = {0, 0, -10};
        camera = o->AddComponent<Camera>();
        // The size is half the visible height: 1280 / 2 = 640.
        camera->orthographicSize = 640; // one world unit a pixel on the 720 x 1280 screen
    }
    static HeadlessRunner::Options Options() {
        HeadlessRunner::Options o;
        o.workerThreads = 0;
        return o;
    }
    BoxCollider* Box(const char* name, Vector3 at, Vector3 size, int layer = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().localPosition = at;
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->layer = layer;
        return c;
    }
    HeadlessRunner runner_;
    Camera* camera = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST_F(CameraTest, OrthographicScreenPointsMapToWorldAndBack) {
    EXPECT_EQ(Camera::main(), camera);
    // The z of a screen point is its depth from the camera, so depth 0 gives world z -10 and depth
    // 5 gives -5.
    ExpectNear(camera->ScreenToWorldPoint({360, 640, 0}), {0, 0, -10});
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 5}), {-360, 640, -5}); // top left, y up
    // 360 + 100 = 460 across, 640 + 200 = 840 down, and depth 0 - (-10) = 10.
    ExpectNear(camera->WorldToScreenPoint({100, -200, 0}), {460, 840, 10});
    const Ray r = camera->ScreenPointToRay({460, 840});
    ExpectNear(r.direction, {0, 0, 1});
    EXPECT_NEAR(r.origin.x, 100, 1e-3);
    EXPECT_NEAR(r.origin.y, -200, 1e-3);
}

TEST_F(CameraTest, PerspectiveCentreRayLooksStraightAhead) {
    camera->orthographic = false;
    ExpectNear(camera->ScreenPointToRay({360, 640}).direction, {0, 0, 1});
    // Pixel row 0 is the top edge, so this ray has to tilt upwards in the world.
    const Ray edge = camera->ScreenPointToRay({360, 0});
    EXPECT_GT(edge.direction.y, 0);
    // A point found through the camera projects back to its pixel.
    ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint({100, 200, 7})),
               {100, 200, 7});
}

TEST_F(CameraTest, RayHitsTheNearestBoxInTheMaskWithinTheDistance) {
    // The far box is created first, so returning the first collider found would fail. With a depth
    // of 2, its front face is at z = 19 and the near one's at z = 4.
    BoxCollider* far = Box("Far", {0, 0, 20}, {50, 50, 2});
    BoxCollider* near = Box("Near", {0, 0, 5}, {50, 50, 2}, 3);
    Box("Aside", {300, 0, 0}, {10, 10, 10});
    const Ray r = camera->ScreenPointToRay({360, 640});
    auto hit = Physics::Raycast(r);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, near->gameObject());
    EXPECT_NEAR(hit->point.z, 4, 1e-3);
    // Distance counts from the ray's origin on the near clip plane, not from the camera's own
    // position.
    EXPECT_NEAR(hit->distance, 4 - (-10 + camera->nearClipPlane), 1e-3);
    // Layer 3 left out of the mask: the far box.
    hit = Physics::Raycast(r, 1000, Physics::AllLayers & ~(1u << 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, far->gameObject());
    // The mask 1u takes layer 0 alone, which also leaves out the near box on layer 3.
    EXPECT_FALSE(Physics::Raycast(r, 10, 1u)); // the far box lies beyond 10
    // The third box spans x 295 to 305, so the central ray misses it.
    EXPECT_EQ(Physics::RaycastAll(r).size(), 2u);
    near->gameObject()->SetActive(false);
    EXPECT_EQ(Physics::Raycast(r)->object, far->gameObject());
}

TEST_F(CameraTest, ScaledParentsStretchTheBox) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localScale = {4, 1, 1};
    GameObject* child = GameObject::Create("Child", parent);
    child->transform().localPosition = {10, 0, 0};
    auto* c = child->AddComponent<BoxCollider>();
    c->size = {2, 2, 2};
    // The parent's scale of 4 applies to the offset and the size alike: the centre moves to 40 and
    // the half width grows to 4, giving 36 to 44.
    const Bounds b = c->bounds();
    ExpectNear(b.min, {36, -1, -1});
    ExpectNear(b.max, {44, 1, 1});
}

} // namespace
