# The crowd of our physics benchmark, in the peer engine: a box floor, a static cylinder of
# radius 3 in the middle, N capsules (radius 0.4, height 1.8, mass 0.1, damping 4, height and
# rotations locked, never asleep) walking at 2 m/s toward the centre, each put back on the ring
# (radius 20) when it touches the cylinder. Lifted: the capsules ride 8 cm above the floor.
# Prints the mean, median and 99th percentile of a frame's time after a warm-up.
extends SceneTree

const N_DEFAULT = 1000
const EDGE = 20.0
const LANDMARK = 3.0
const RADIUS = 0.4
const HEIGHT = 1.8
const SPEED = 2.0
const WARMUP = 250
const MEASURED = 1200

var bodies = []
var rng = RandomNumberGenerator.new()
var frame = 0
var times = []
var last = 0
var lifted = true
var n = N_DEFAULT
var respawns = 0

func _init():
	for a in OS.get_cmdline_args():
		if a.begins_with("n="):
			n = int(a.substr(2))
		if a == "standing":
			lifted = false
	rng.seed = 7
	var root = Spatial.new()
	get_root().add_child(root)
	var floor_body = StaticBody.new()
	var floor_shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = Vector3(50, 0.5, 50)
	floor_shape.shape = box
	floor_body.add_child(floor_shape)
	floor_body.translation = Vector3(0, -0.5, 0)
	root.add_child(floor_body)
	var mark = StaticBody.new()
	var mark_shape = CollisionShape.new()
	var cyl = CylinderShape.new()
	cyl.radius = LANDMARK
	cyl.height = 4
	mark_shape.shape = cyl
	mark.add_child(mark_shape)
	mark.translation = Vector3(0, 2, 0)
	root.add_child(mark)
	var capsule = CapsuleShape.new()
	capsule.radius = RADIUS
	capsule.height = HEIGHT - 2 * RADIUS  # the cylinder part, as the peer measures it
	var y = HEIGHT * 0.5 + (0.08 if lifted else 0.0)
	while bodies.size() < n:
		var a = rng.randf() * TAU
		var r = sqrt(rng.randf()) * EDGE
		if r < LANDMARK + 1:
			continue
		var b = RigidBody.new()
		var s = CollisionShape.new()
		s.shape = capsule
		s.rotation_degrees = Vector3(90, 0, 0)  # the peer's capsule lies along z
		b.add_child(s)
		b.mass = 0.1
		b.linear_damp = 4
		b.can_sleep = false
		b.axis_lock_linear_y = true
		b.axis_lock_angular_x = true
		b.axis_lock_angular_y = true
		b.axis_lock_angular_z = true
		b.translation = Vector3(sin(a) * r, y, cos(a) * r)
		root.add_child(b)
		bodies.append(b)

func _idle(_delta):
	# One physics step per frame at a fixed 60 fps (run with --fixed-fps 60).
	var now = OS.get_ticks_usec()
	if frame > WARMUP:
		times.append(now - last)
	last = now
	frame += 1
	var touch = LANDMARK + RADIUS + 0.02
	for b in bodies:
		var p = b.translation
		var flat = Vector2(p.x, p.z)
		if flat.length() < touch:
			var a = rng.randf() * TAU
			b.translation = Vector3(sin(a) * EDGE, p.y, cos(a) * EDGE)
			if frame > WARMUP:
				respawns += 1
			flat = Vector2(b.translation.x, b.translation.z)
		var d = -flat.normalized() * SPEED
		b.linear_velocity = Vector3(d.x, 0, d.y)
	if times.size() >= MEASURED:
		times.sort()
		var total = 0
		for t in times:
			total += t
		print("peer n=%d lifted=%s mean_ms=%.3f median_ms=%.3f p99_ms=%.3f respawns_per_frame=%.2f engine=%s" % [n, str(lifted),
			total / 1000.0 / times.size(), times[times.size() / 2] / 1000.0,
			times[int(times.size() * 0.99)] / 1000.0, float(respawns) / times.size(),
			ProjectSettings.get_setting("physics/3d/physics_engine")])
		quit()
	return false
