// Offscreen pictures of small scenes, checked with thresholds rather than exact pixels.
#include <gtest/gtest.h>

#include "engine/effects/blend_shape_mesh.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/ui_text.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_scenes.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using render_test::Frame;
using render_test::IsRed;

// Adds nothing to the shared fixture; it groups the picture tests under one name, and each of them
// builds its own world so no objects carry over between pictures.
class PictureTest : public render_test::RenderTest {};

// A camera at the origin looking along +z: nothing about the game's view, only the projection.
engine::Camera& FixedCamera(engine::World& world) {
  // The 60 degree view angle is relied on below: the box test takes tan of its half, 30 degrees,
  // to turn metres into pixels.
  return render_scenes::AddCamera(world, {0, 0, 0}, {0, 0, 1}, 60);
}

TEST_F(PictureTest, RedBoxShowsWhereTheCameraProjectsItAndPlusXIsOnTheRight) {
  engine::World world;
  engine::Camera& cam = FixedCamera(world);
  // Off the centre on both axes, so a mirrored picture would put the box somewhere else and fail.
  const Vec3 centre(1.5f, 0.5f, 8);
  render_scenes::AddMesh(world, nullptr, "Box", engine::MeshKind::Box, {1, 1, 1}, centre,
                         {0.9f, 0.1f, 0.1f, 1});
  Frame f = Draw(world);

  Vec3 s = cam.WorldToScreenPoint(centre, Vec2(f.width, f.height));
  // A positive depth means the point lies in front of the camera; behind it, x and y would not
  // tell where the box shows.
  ASSERT_GT(s.z, 0);
  int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  EXPECT_GT(x, f.width / 2) << "world +x must show on the right of the picture";
  // Count leaves out its upper bounds, so x - 3 to x + 4 is 7 columns, and 7 x 7 = 49 means every
  // pixel of the patch is red.
  EXPECT_EQ(f.Count(x - 3, y - 3, x + 4, y + 4, IsRed), 49);
  // Its mirror image across the centre of the screen stays background.
  int mx = f.width - 1 - x;
  EXPECT_EQ(f.Count(mx - 3, y - 3, mx + 4, y + 4, IsRed), 0);
  // A 1 m box at 8 m covers a patch of a plausible size, and nothing else is red.
  float pixelsPerMetre = f.height / (2 * std::tan(30 * engine::kDegToRad) * 7.5f);
  // The 7.5 is the distance to the box's near face, 8 less half its 1 m depth. That face should
  // cover about pixelsPerMetre squared; the bounds leave room for the side faces that perspective
  // brings into view.
  int red = f.CountAll(IsRed);
  EXPECT_GT(red, 0.6f * pixelsPerMetre * pixelsPerMetre);
  EXPECT_LT(red, 1.6f * pixelsPerMetre * pixelsPerMetre);
}

TEST_F(PictureTest, IceWeightShrinksTheCube) {
  std::vector<int> covered;
  for (float weight : {0.f, 50.f, 100.f}) {
    engine::World world;
    FixedCamera(world);
    engine::MeshRenderer& ice = render_scenes::AddMesh(world, nullptr, "Ice", engine::MeshKind::Box,
                                                       {2, 2, 2}, {0, 0, 8}, {0.2f, 0.8f, 1, 1});
    auto& shapes = ice.object().Add<engine::BlendShapeMesh>();
    // The shape shrinks the cube to nothing at full weight. It has to be in the list before
    // SetWeight can address it as index 0.
    shapes.shapes.push_back({Vec3(0, 0, 0), 0});
    shapes.SetWeight(0, weight);
    Frame f = Draw(world);
    covered.push_back(f.CountAll([](const uint8_t* p) { return p[2] > 150 && p[0] < 100; }));
  }
  // Guards the ratios below, which would mean little if the full cube hardly showed.
  EXPECT_GT(covered[0], 1000);
  // The near face also moves back from 7 m to 7.5 m, so the expected share is nearer 0.25 x (7 /
  // 7.5)^2 = 0.22, well between the limits of 0.1 and 0.5.
  EXPECT_LT(covered[1], covered[0] * 0.5);  // half the size is a quarter of the area
  EXPECT_GT(covered[1], covered[0] * 0.1);
  EXPECT_EQ(covered[2], 0);
}

// Becomes the last part of the test's name, so the text must be letters, digits or underscores and
// differ for each case in the suite.
const char* FillName(engine::FillMethod m) {
  switch (m) {
    case engine::FillMethod::Horizontal:
      return "Horizontal";
    case engine::FillMethod::Vertical:
      return "Vertical";
    case engine::FillMethod::Radial:
      return "Radial";
    default:
      return "None";
  }
}

struct FillCase {
  engine::FillMethod method;
  // The half of the rectangle that is covered: +1 right/top, -1 left/bottom, in x or y.
  int coveredX, coveredY;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one RenderTest already has.
class ImageFillTest : public render_test::RenderTest,
                      public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, HalfFillCoversHalfTheRectangle) {
  const FillCase c = GetParam();
  engine::World world;
  engine::SceneObject& o = world.CreateObject("Bar");
  auto& rect = o.Add<engine::UIRect>();
  // The size is in interface units. The checks below use GetScreenRect, which gives the pixels it
  // comes to in this picture.
  rect.size = {480, 480};
  auto& image = o.Add<engine::UIImage>();
  image.color = {1, 0, 1, 1};
  image.fillMethod = c.method;
  image.SetFillAmount(0.5f);
  Frame f = Draw(world);

  engine::ScreenRect r = rect.GetScreenRect();
  auto magenta = [](const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; };
  int x0 = static_cast<int>(r.min.x), x1 = static_cast<int>(r.max.x);
  int y0 = static_cast<int>(r.min.y), y1 = static_cast<int>(r.max.y);
  int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  int area = (x1 - x0) * (y1 - y0);
  ASSERT_GT(area, 1000);
  int inside = f.Count(x0, y0, x1, y1, magenta);
  // The slack is 4% of the whole rectangle: for 200 x 200 pixels, 20000 give or take 1600.
  EXPECT_NEAR(inside, area / 2, area * 0.04);
  EXPECT_EQ(f.CountAll(magenta), inside) << "nothing drawn outside the rectangle";
  // The covered half is the expected one (the vertical fill's is the bottom).
  int inHalf = c.coveredX < 0   ? f.Count(x0, y0, mx, y1, magenta)
               : c.coveredX > 0 ? f.Count(mx, y0, x1, y1, magenta)
                                : f.Count(x0, y0, x1, my, magenta);
  // The area check alone would accept a fill from the wrong side. Here that would score close to
  // 0, while the 5% slack forgives pixels along the dividing line.
  EXPECT_GT(inHalf, inside * 0.95);
}

INSTANTIATE_TEST_SUITE_P(Methods, ImageFillTest,
                         ::testing::Values(FillCase{engine::FillMethod::Horizontal, -1, 0},
                                           FillCase{engine::FillMethod::Vertical, 0, -1},
                                           // Clockwise from the top: the right half first.
                                           FillCase{engine::FillMethod::Radial, 1, 0}),
                         [](const auto& p) { return FillName(p.param.method); });

TEST_F(PictureTest, TextPutsGlyphPixelsInsideItsRectangleOnly) {
  engine::World world;
  engine::SceneObject& o = world.CreateObject("Label");
  auto& rect = o.Add<engine::UIRect>();
  rect.size = {900, 200};
  auto& text = o.Add<engine::UIText>();
  text.text = "Wave 12 of 40";
  text.fontSize = 110;
  text.color = {1, 1, 0, 1};
  Frame f = Draw(world);

  engine::ScreenRect r = rect.GetScreenRect();
  auto yellow = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 90; };
  // The casts cut off fractions and Count stops before its upper bound, so the + 1 keeps the last
  // partly covered column and row: a right edge at 512.6 gives 513, and column 512 is counted.
  int inside = f.Count(static_cast<int>(r.min.x), static_cast<int>(r.min.y),
                       static_cast<int>(r.max.x) + 1, static_cast<int>(r.max.y) + 1, yellow);
  EXPECT_GT(inside, 400);
  EXPECT_EQ(f.CountAll(yellow), inside);
}

TEST_F(PictureTest, ACrowdCostsAFewDrawCallsWhateverItsSize) {
  std::vector<int> calls;
  for (int zombies : {10, 300}) {
    engine::World world;
    render_scenes::AddCamera(world);
    render_scenes::AddGround(world);
    render_scenes::AddLandmark(world);
    render_scenes::AddCrowd(world, zombies);
    Draw(world, 540, 960);
    const render::FrameStats& stats = renderer().Stats();
    // Four meshes for each zombie and three for the scenery: 43 instances for 10 zombies, 1203 for
    // 300. This proves the whole crowd was drawn before its cost is compared.
    EXPECT_EQ(stats.meshInstances, zombies * 4 + 3);
    calls.push_back(stats.drawCalls);
  }
  // Equal counts show that the cost does not grow with the crowd; the limit of 40 then bounds the
  // fixed part.
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_LE(calls[1], 40);
}

}  // namespace

namespace {

// With a null parent the image stands at the top level. Callers reach the rectangle and transform
// through the returned image's object().
engine::UIImage& AddImage(engine::World& world, engine::Transform* parent, Vec2 size, Vec2 at,
                          engine::Color color) {
  engine::SceneObject& o = world.CreateObject("Image", parent);
  auto& rect = o.Add<engine::UIRect>();
  rect.size = size;
  rect.anchoredPosition = at;
  auto& image = o.Add<engine::UIImage>();
  image.color = color;
  return image;
}

// Matches the colour the tests below use: 0.95 comes to about 242 of 255 and 0.1 to about 25.
auto Green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; };

TEST_F(PictureTest, AButtonShowsWhetherItCanBePressed) {
  int brightness[2];
  for (bool interactable : {true, false}) {
    engine::World world;
    engine::UIImage& image = AddImage(world, nullptr, {400, 200}, {0, 0}, {0.1f, 0.95f, 0.1f, 1});
    image.object().Add<engine::UIButton>().interactable = interactable;
    Frame f = Draw(world);
    // The button is centred on the screen, so the middle pixel lies on it. The pointer leads into
    // the frame's pixels, so the value is copied out before the frame goes.
    const uint8_t* centre = f.At(f.width / 2, f.height / 2);
    brightness[interactable ? 0 : 1] = centre[1];
  }
  EXPECT_GT(brightness[0], 230);
  EXPECT_LT(brightness[1], brightness[0] - 60) << "a button that cannot be pressed is dimmed";
}

TEST_F(PictureTest, AClippingParentHidesWhatLiesOutsideIt) {
  engine::World world;
  // Fully transparent, so the panel clips without adding pixels of its own.
  engine::UIImage& panel = AddImage(world, nullptr, {400, 400}, {0, 0}, {0, 0, 0, 0});
  panel.object().Get<engine::UIRect>()->clipChildren = true;
  // Half inside the panel, half outside to its right.
  engine::UIImage& child =
      AddImage(world, &panel.object().transform(), {200, 200}, {200, 0}, {0.1f, 0.95f, 0.1f, 1});
  Frame f = Draw(world);
  engine::ScreenRect r = child.object().Get<engine::UIRect>()->GetScreenRect();
  // GetScreenRect gives the child's full, unclipped size. The panel reaches from -200 to 200 and
  // the child from 100 to 300, so half of this area should remain.
  int area = static_cast<int>(r.Size().x * r.Size().y);
  EXPECT_NEAR(f.CountAll(Green), area / 2, area * 0.05);
}

// A picture that does not reach the disk whole is a failure with its reason: a full disk
// fails at the flush or the close, after every write was taken into the buffer.
TEST(PngWriting, AWriteThatFailsBeforeItsCloseIsAFailureWithItsReason) {
  // Only 1024 bytes of pixels, so the writes fit in a buffer and the error from /dev/full comes
  // late. The /proc path fails at the open instead, as no folder can be made there.
  std::vector<uint8_t> rgba(16 * 16 * 4, 128);
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {{"/dev/full", "No space left on device"},
               {"/proc/no/such/folder/shot.png", "No such file or directory"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(render::WritePng(c.path, 16, 16, rgba, &error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(PictureTest, APngPictureIsDrawnFromTheContentFolder) {
  // A 2 x 2 picture, red on top and blue below, written and read back through the same code.
  std::string dir = ::testing::TempDir();
  // Rows run from the bottom up: the first two pixels are the blue lower row, the last two the red
  // upper one.
  std::vector<uint8_t> rgba = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  std::string error;
  ASSERT_TRUE(render::WritePng(dir + "/pictures_test_flag.png", 2, 2, rgba, &error)) << error;
  // The content root is shared by the whole process, so it is put back once the picture is drawn.
  // The ASSERT above returns before the root is changed.
  std::string previousRoot = engine::Pictures::ContentRoot();
  engine::Pictures::SetContentRoot(dir);
  engine::World world;
  // White leaves the picture's own colours as they are.
  engine::UIImage& image = AddImage(world, nullptr, {400, 400}, {0, 0}, {1, 1, 1, 1});
  image.picture = "pictures_test_flag.png";
  Frame f = Draw(world);
  engine::Pictures::SetContentRoot(previousRoot);

  engine::ScreenRect r = image.object().Get<engine::UIRect>()->GetScreenRect();
  auto blue = [](const uint8_t* p) { return p[2] > 200 && p[0] < 60; };
  Vec2 c = r.Center();
  // Four pixels in from the edge keeps clear of the border and of the middle, where red and blue
  // may blend.
  EXPECT_TRUE(IsRed(f.At(static_cast<int>(c.x), static_cast<int>(r.max.y) - 4)));
  EXPECT_TRUE(blue(f.At(static_cast<int>(c.x), static_cast<int>(r.min.y) + 4)));
}

}  // namespace

namespace {

// Graphics cards draw the window multisampled; the picture must be the same one, smoother.
TEST_F(PictureTest, AMultisampledFrameShowsTheSamePicture) {
  render::RendererOptions options;
  options.samples = 4;
  std::string error;
  // A renderer of its own, because the sample count is an option given at creation and the shared
  // one serves the other tests.
  auto smooth = render::Renderer::Create(options, &error);
  ASSERT_NE(smooth, nullptr) << error;
  engine::World world;
  FixedCamera(world);
  render_scenes::AddMesh(world, nullptr, "Box", engine::MeshKind::Box, {1, 1, 1}, {1.5f, 0.5f, 8},
                         {0.9f, 0.1f, 0.1f, 1});
  Frame plain = Draw(world);
  smooth->Draw(world, plain.width, plain.height);
  Frame multi{plain.width, plain.height, smooth->ReadPixels()};
  int a = plain.CountAll(IsRed), b = multi.CountAll(IsRed);
  // Without this, two empty pictures would agree and pass.
  EXPECT_GT(a, 100);
  // Smoothed edge pixels mix with the background and may no longer count as red, hence the 10%
  // slack.
  EXPECT_NEAR(b, a, a * 0.1);
}

}  // namespace
