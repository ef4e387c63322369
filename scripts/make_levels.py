#!/usr/bin/env python3
# Levels 4 to 10 of the campaign, made from level 3 (its objects and UI overrides) and the table
# below: where each level's hospital, pads, pickups, power-ups, crates and zones stand, its spawn
# points, its camera, its start panel's line and its waves. Also makes the runner and brute
# templates from templates/zombie.json, assets/waves.json (the waves of levels 1 to 3 keep their
# zombies; their counts and countdowns are set below) and the scene list of build.json. Edit the
# table and run it from the repository's root:
#   scripts/make_levels.py .
# then check the campaign (ctest -R Balance) and record the golden replay again. CI (and the
# tests) run scripts/check-levels, which fails when this script no longer makes the committed files.
import json, copy, math, sys, os
root = sys.argv[1] if len(sys.argv) > 1 else '.'
C = os.path.join(root, 'content')
base = json.load(open(f'{C}/scenes/level3.json'))
import re
zombie = json.loads(re.sub(r'^\s*//.*$', '', open(f'{C}/templates/zombie.json').read(), flags=re.M))

def variant(name, settings, coin, body, head, arms, size, radius, mass):
    z = copy.deepcopy(zombie)
    z['name'] = name
    def rename(o):
        if isinstance(o, dict):
            for k, v in o.items():
                if k == 'ref' and isinstance(v, str) and (v == 'Zombie' or v.startswith('Zombie/')):
                    o[k] = name + v[len('Zombie'):]
                else:
                    rename(v)
        elif isinstance(o, list):
            for v in o: rename(v)
    rename(z)
    for c in z['components']:
        if c['type'] == 'EnemyController': c['settings'] = {'asset': settings}
        if c['type'] == 'EnemyStateMachine':
            c['settings'] = {'asset': settings}; c['coinValue'] = coin
            for k in ('enemyAnimator','controller','bodyHandler','iceEffectHandler'): c[k] = {'ref': name}
            c['normalToZombieParticle'] = {'ref': name + '/Smoke'}; c['rend'] = {'ref': name + '/Body'}
            c['zombieColor'] = body
        if c['type'] == 'CapsuleCollider': c['radius'] = radius; c['height'] = 1.8 * size; c['center'] = [0, 0.98 * size, 0]
        if c['type'] == 'RigidbodyController': c['defaultMass'] = mass
    for ch in z['children']:
        mr = [c for c in ch.get('components', []) if c['type'] == 'MeshRenderer']
        if ch['name'] == 'Body':
            mr[0]['color'] = body; mr[0]['size'] = [0.62 * size * (radius / 0.4), 1.5 * size, 0.62 * size * (radius / 0.4)]
            ch['position'] = [0, 0.75 * size, 0]
        if ch['name'] == 'Head':
            mr[0]['color'] = head; ch['position'] = [0, 1.62 * size, 0.04]
            mr[0]['size'] = [0.46 * size] * 3
        if ch['name'] == 'AllyMark':
            # The mark grows with the figure; the cross stays on the front of a wider body.
            ch['scale'] = [size] * 3
            for part in ch['children']:
                if part['name'] == 'Patch':
                    part['position'][2] = round((0.31 * size * radius / 0.4 + 0.02) / size, 3)
        if ch['name'] == 'Arms':
            ch['position'] = [0, 1.22 * size, 0]
            for a in ch['children']:
                m = [c for c in a['components'] if c['type'] == 'MeshRenderer'][0]; m['color'] = arms
                a['position'][0] *= radius / 0.4
    return z

# The walker is magenta, the runner pale pink, the brute dark red: away from the grass and the
# sand, and told apart by lightness, which the common colour-vision deficiencies keep.
runner = variant('Runner', 'assets/runner_move.json', 6, [0.96, 0.62, 0.84], [0.624, 0.403, 0.546], [0.826, 0.533, 0.722], 0.9, 0.34, 0.08)
brute = variant('Brute', 'assets/brute_move.json', 12, [0.45, 0.08, 0.12], [0.293, 0.052, 0.078], [0.387, 0.069, 0.103], 1.3, 0.6, 0.3)

def dump(obj, path, header=None):
    text = json.dumps(obj, indent=2) + '\n'
    open(path, 'w').write(text)

dump(runner, f'{C}/templates/zombie_runner.json')
dump(brute, f'{C}/templates/zombie_brute.json')
open(f'{C}/assets/runner_move.json', 'w').write('{ "type": "EnemyControlSettings", "speed": 2.5, "smoothTime": 0.3 }\n')
open(f'{C}/assets/brute_move.json', 'w').write('{ "type": "EnemyControlSettings", "speed": 1.15, "smoothTime": 0.6 }\n')

Z = 'templates/zombie.json'; R = 'templates/zombie_runner.json'; B = 'templates/zombie_brute.json'
def ring(angles, r=22.0):
    return [[round(r * math.sin(math.radians(a)), 2), 0, round(r * math.cos(math.radians(a)), 2)] for a in angles]
def at(a, d):
    return [round(d * math.sin(math.radians(a)), 2), 0, round(d * math.cos(math.radians(a)), 2)]
ALL8 = ring([0, 45, 90, 135, 180, 225, 270, 315])

def lift(p):  # a power-up floats a metre up
    return [p[0], 1, p[2]]
# Crates in a row from `near` to `far` metres out along a direction: a wall the zombies walk
# along and the hero walks round.
def wall(a, near, far, step=1.6):
    n = int((far - near) / step) + 1
    return [at(a, near + i * step) for i in range(n)]
# level: game type, hospital pos and rot, upgrade pad, claw pad, power-ups, heal, speed pickups,
# spawns, crates, waves; the start panel's line for what the level brings (`start`); the lanes'
# walls (`walls`), the zones the claw cannot be thrown from (`zones`), the camera
# that frames the hero and the landmark together (`group_camera`).
# a wave: (countdown, [(template, count), ...])
LANES = [22.5, 112.5, 202.5, 292.5]
levels = {
 4: dict(type='GrabEnabled', hosp=at(157.5, 14), hrot=-22.5, up=[-7, 0, -13], claw=[-11, 0, -5],
         pu=[[8, 1, 7], [-9, 1, 9]], heal=[13, 0, -2], speed=[[-2, 0, -18]], spawns=ALL8,
         crates=[[19, 0, 19], [20.5, 0, 17.5], [-19, 0, -19]],
         start='Runners join in: fast zombies',
         waves=[(3, [(Z, 7), (R, 2)]), (3, [(Z, 8), (R, 3)]), (3, [(Z, 8), (R, 3)]), (3, [(Z, 9), (R, 4)])]),
 5: dict(type='GrabEnabled', hosp=at(247.5, 14.5), hrot=67.5, up=[5, 0, -15], claw=[12, 0, -8],
         pu=[[-6, 1, 10], [11, 1, 5]], heal=[-14, 0, 6], speed=[[0, 0, 15]], spawns=ALL8,
         crates=[[-19, 0, 19], [19, 0, -19], [20.5, 0, -17.5]],
         start='Brutes join in: big and tough',
         waves=[(3, [(Z, 7), (B, 2)]), (3, [(Z, 7), (R, 3), (B, 2)]), (3, [(Z, 8), (R, 3), (B, 2)]), (3, [(Z, 9), (R, 4), (B, 2)])]),
 # Four crate walls split the arena into lanes, two spawn points to a lane: the hero changes
 # lanes round the walls' inner ends, close to the landmark.
 6: dict(type='GrabEnabled', hosp=at(157.5, 14), hrot=-22.5, up=at(67.5, 12), claw=at(247.5, 12),
         pu=[lift(at(337.5, 9)), lift(at(67.5, 17))],
         heal=at(337.5, 16), speed=[at(247.5, 17)], spawns=ALL8,
         crates=[[-19, 0, -19], [19, 0, -19]], walls=[p for a in LANES for p in wall(a, 8.5, 20.5)],
         start='Crates split the arena into lanes',
         waves=[(3, [(Z, 7), (R, 3)]), (3, [(Z, 8), (R, 3), (B, 1)]), (3, [(Z, 9), (R, 3), (B, 2)]), (3, [(Z, 9), (R, 4), (B, 2)])]),
 # Patches of tar the claw cannot be thrown from, on the ways between the hospital and the
 # spawn points: the hero throws from beside them.
 7: dict(type='GrabEnabled', hosp=at(337.5, 15), hrot=157.5, up=[-10, 0, -10], claw=[0, 0, -15],
         pu=[[-12, 1, -2], [12, 1, 10], [-4, 1, 14]], heal=[15, 0, 4], speed=[[-15, 0, 8]], spawns=ALL8,
         crates=[[19, 0, 19], [-19, 0, 19], [20.5, 0, 17.5], [-20.5, 0, 17.5]],
         zones=[at(45, 11), at(135, 11), at(225, 11), at(292.5, 11)],
         start='No throwing from the dark patches',
         waves=[(3, [(Z, 13), (R, 7), (B, 3)]), (3, [(Z, 15), (R, 8), (B, 4)]), (3, [(Z, 16), (R, 9), (B, 4)]), (3, [(Z, 17), (R, 10), (B, 5)])]),
 # The claw grabs nobody here: the hospital turns its door to the spawn point in front of it
 # and takes in the zombies that walk in by themselves; a Magnet ball dropped on the door pulls
 # in those that pass it wide (from the spawn point beside it). The rest are frozen, pulled or
 # left to the allies. Two spawn points of seven face the door (with three, the walk-ins and
 # their allies alone won the level for a player who only watched, on some seeds), and the last
 # wave's one brute keeps the level winnable for a player who plays it.
 8: dict(type='GrabDisabled', hosp=at(67.5, 14.5), hrot=67.5, up=[9, 0, -13], claw=[-10, 0, -11],
         pu=[[12, 1, -2], [-12, 1, 0]], heal=[0, 0, -17], speed=[[15, 0, 12]],
         spawns=ring([67.5, 67.5, 90, 135, 180, 247.5, 315]),
         crates=[[19, 0, -19], [-19, 0, -19], [-20.5, 0, -17.5]],
         start='No grabbing! Lead them into the hospital',
         waves=[(3, [(Z, 6), (R, 1), (B, 1)]), (3, [(Z, 6), (R, 2), (B, 1)]), (3, [(Z, 7), (R, 2), (B, 2)]), (3, [(Z, 7), (R, 3), (B, 1)])]),
 # The zombies come from two far sides: the camera frames the hero and the landmark together.
 9: dict(type='GrabEnabled', hosp=at(0, 15), hrot=180, up=[-12, 0, -8], claw=[12, 0, -8],
         pu=[[-8, 1, 12], [8, 1, 12], [0, 1, -14]], heal=[-3, 0, -17], speed=[[-15, 0, 10], [15, 0, 10]],
         spawns=ring([75, 90, 105, 255, 270, 285]),
         crates=[[19, 0, 19], [-19, 0, 19], [19, 0, -19], [-19, 0, -19]], group_camera=True,
         start='Zombies from both sides at once',
         waves=[(2, [(Z, 14), (R, 9), (B, 3)]), (2, [(Z, 16), (R, 10), (B, 4)]), (2, [(Z, 18), (R, 11), (B, 4)]), (2, [(Z, 20), (R, 12), (B, 5)])]),
 # The campaign's end: its hardest moment in two pushes a short countdown apart.
 10: dict(type='GrabEnabled', hosp=at(202.5, 14.5), hrot=22.5, up=[6.5, 0, -14], claw=[13, 0, -4],
         pu=[[-11, 1, 7], [11, 1, 9], [0, 1, 16]], heal=[-14, 0, -3], speed=[[4, 0, 18]], spawns=ALL8,
         crates=[[20.5, 0, 17.5], [-20.5, 0, 17.5], [19, 0, -19], [-19, 0, -19]],
         start='The last level: a horde in two pushes',
         waves=[(3, [(Z, 16), (R, 9), (B, 4)]), (3, [(Z, 18), (R, 10), (B, 5)]), (3, [(Z, 20), (R, 12), (B, 6)]), (3, [(Z, 28), (R, 15), (B, 8)]), (3, [(Z, 28), (R, 15), (B, 8)])]),
}
# A claw pickup grows the claws (and so the reach) by this much in these levels, where the
# reach ladder is long: grown as much as in level 3, a claw at its top reach would close beyond
# the arena's middle from its edge.
PICKUP_GROWTH = 1.25

def crate(i, p):
    return {"name": f"Crate {i}", "position": [p[0], 0.75, p[2]], "rotation": [0, 17 * i % 45, 0], "layer": "Default",
            "components": [{"type": "BoxCollider", "size": [1.5, 1.5, 1.5]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [1.5, 1.5, 1.5], "color": [0.55, 0.4, 0.24]}]}

def wall_crate(i, p):
    # Turned to the landmark, so neighbours in a row leave no gap to squeeze through.
    c = crate(i, p)
    c['name'] = f'Wall {i}'
    c['rotation'] = [0, round(math.degrees(math.atan2(p[0], p[2])), 1), 0]
    return c

CLAWS = ['HeroRig/Hero/Claws/DefaultClaw', 'HeroRig/Hero/Claws/IceClaw', 'HeroRig/Hero/Claws/MagnetClaw']
def zone(i, p):
    # A dark patch on the ground: inside it the hero cannot throw (the claw shows as cooling).
    return {"name": f"NoThrowZone {i}", "position": [p[0], 0, p[2]], "layer": "Default",
            "components": [{"type": "CylinderCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 3, "height": 2, "direction": 1},
                           {"type": "BlockThrowAbility", "controllers": [{"ref": c} for c in CLAWS]}],
            "children": [{"name": "Tar", "position": [0, 0.03, 0],
                          "components": [{"type": "MeshRenderer", "mesh": "cylinder", "size": [6, 0.04, 6], "color": [0.16, 0.12, 0.2, 0.85]}]}]}

def group_camera():
    # Frames the hero and the landmark together, widening as they draw apart across the arena.
    return {"name": "GroupCamera", "position": [0, 24, -24], "rotation": [55, 0, 0],
            "components": [{"type": "Camera", "fieldOfView": 60, "isMain": True},
                           {"type": "MultiObjectCameraController", "objectsToFollow": [{"ref": "HeroRig/Hero"}, {"ref": "Arena/Landmark"}],
                            "smoothTime": 0.4, "minZoom": 50, "maxZoom": 80, "zoomLimiter": 40, "offSet": [0, 24, -18], "fovChangeSpeed": 1.5}]}

waves = json.loads(re.sub(r'^\s*//.*$', '', open(f'{C}/assets/waves.json').read(), flags=re.M))
waves['Levels'] = waves['Levels'][:3]
# Levels 1 to 3 keep their kind of zombie; their countdowns between waves are as short as those
# of the later levels, so a level is mostly play rather than waiting, and the first two send
# enough zombies that a player who only watches loses them (a hit costs 5 of the 100).
FIRST_COUNTS = {0: [5, 7, 9], 1: [6, 7, 9]}
for i, lv in enumerate(waves['Levels']):
    for k, w in enumerate(lv['Waves']):
        w['spawnDuration'] = 3
        if i in FIRST_COUNTS: w['Wave'][0]['countInWave'] = FIRST_COUNTS[i][k]
for n in range(4, 11):
    L = levels[n]
    s = copy.deepcopy(base)
    objs = s['objects']
    most = max(sum(c for _, c in w) for _, w in L['waves'])
    for o in objs:
        if o.get('name') == 'GameManager':
            for c in o['components']:
                if c['type'] == 'GameManager': c['GameType'] = L['type']
                if c['type'] == 'PoolManager':
                    used = sorted({t for _, w in L['waves'] for t, _ in w})
                    c['ObjectsToPool'] = [{'template': 'templates/electric_ball.json'}] + [{'template': t} for t in [Z, R, B]] + \
                        [{'template': 'templates/world_coin.json'}, {'template': 'templates/ally_spawn_effect.json'}]
                    c['spawnCount'] = most
        t = o.get('template')
        if t == 'templates/hospital.json': o['position'] = L['hosp']; o['rotation'] = [0, L['hrot'], 0]
        if t == 'templates/upgrade_pad.json': o['position'] = L['up']
        if t == 'templates/claw_change_pad.json': o['position'] = L['claw']
        if t == 'templates/heal_pickup.json': o['position'] = L['heal']
        if t == 'templates/ui_root.json' and 'start' in L:
            o['overrides'].append({'path': 'StartPanel/GameTypeText', 'component': 'GameTypeTextChanger',
                                   'fields': {'grabEnabledText': L['start'], 'grabDisabledText': L['start']}})
        if t == 'templates/hero.json' and L.get('group_camera'):
            o['overrides'].append({'path': 'FollowCamera', 'active': False})
        if o.get('name') == 'Spawner':
            o['children'] = [{'name': f'SpawnPoint {i + 1}', 'position': p} for i, p in enumerate(L['spawns'])]
    for kind, key, name in (('templates/power_up.json', 'pu', 'PowerUp'), ('templates/speed_pickup.json', 'speed', 'SpeedPickup')):
        found = [o for o in objs if o.get('template') == kind]
        first = objs.index(found[0])
        objs[:] = [o for o in objs if o.get('template') != kind]
        for i, p in enumerate(L[key]):
            q = copy.deepcopy(found[0]); q['position'] = p
            if len(L[key]) > 1 or kind == 'templates/power_up.json': q['name'] = f'{name} {i + 1}'
            if kind == 'templates/power_up.json': q['overrides'][0]['fields']['sizeIncreaseAmount'] = PICKUP_GROWTH
            objs.insert(first + i, q)
    objs.extend(crate(i + 1, p) for i, p in enumerate(L['crates']))
    objs.extend(wall_crate(i + 1, p) for i, p in enumerate(L.get('walls', [])))
    objs.extend(zone(i + 1, p) for i, p in enumerate(L.get('zones', [])))
    if L.get('group_camera'): objs.append(group_camera())
    dump(s, f'{C}/scenes/level{n}.json')
    waves['Levels'].append({'Waves': [{'spawnDuration': d, 'Wave': [{'enemyPrefab': {'template': t}, 'countInWave': c} for t, c in w]} for d, w in L['waves']]})

# the wave table: one wave a line
lines = ['{', '  "type": "LevelEnemies",', '  "Levels": [']
for li, lv in enumerate(waves['Levels']):
    lines.append('    { "Waves": [')
    for wi, w in enumerate(lv['Waves']):
        lines.append('        ' + json.dumps(w, separators=(', ', ': ')) + (',' if wi + 1 < len(lv['Waves']) else ''))
    lines.append('    ] }' + (',' if li + 1 < len(waves['Levels']) else ''))
lines += ['  ]', '}']
open(f'{C}/assets/waves.json', 'w').write('\n'.join(lines) + '\n')

b = json.loads(re.sub(r'^\s*//.*$', '', open(f'{C}/build.json').read(), flags=re.M))
b['scenes'] = ['scenes/loading.json'] + [f'scenes/level{n}.json' for n in range(1, 11)]
open(f'{C}/build.json', 'w').write(json.dumps(b, indent=2) + '\n')
