#!/usr/bin/env python3
"""Writes the authored templates of Breakwall that are easier to lay out by numbers than by hand:
the character figure, the pistol, the bullet, the two walls and the levels.

Run from the repository root:  python3 tools/levels/make_content.py
Each level is a short description below (road bends, walls by distance along the road); the
script places the walls on the road's centre line, turned along it, and writes
assets/Levels/Level_<n>.json and its configuration assets/Levels/Configs/Level_<n>.json.
"""
import json
import math
import os

ASSETS = "assets"
ROAD_WIDTH = 6.0
CHARACTER_LAYER = 8
BULLET_LAYER = 9
DEBRIS_LAYER = 10


def write(path, data):
    full = os.path.join(ASSETS, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def box(name, position, size, color, shadows=True, extra=None, children=None):
    obj = {
        "name": name,
        "position": position,
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "size": size, "color": color, "castShadows": shadows}}],
    }
    if extra:
        obj["components"] += extra
    if children:
        obj["children"] = children
    return obj


def mesh(name, kind, position, size, color, rotation=None):
    obj = {"name": name, "position": position,
           "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "size": size, "color": color}}]}
    if rotation:
        obj["rotation"] = rotation
    return obj


# ---- the character -----------------------------------------------------------------------

SKIN = [0.96, 0.78, 0.62, 1]
SHIRT = [0.16, 0.52, 0.92, 1]
PANTS = [0.18, 0.2, 0.28, 1]
SHOES = [0.95, 0.95, 0.95, 1]
HAIR = [0.25, 0.16, 0.1, 1]


def limb(name, position, length, width, color, children=None, end=None):
    """A joint at `position` whose limb hangs along -Y."""
    parts = [mesh(name + ".Mesh", "Capsule", [0, -length / 2, 0], [width, length / 2, width], color)]
    if end:
        parts.append(end)
    if children:
        parts += children
    return {"name": name, "position": position, "children": parts}


def character():
    hand_r = {
        "name": "Hand.R", "position": [0, -0.36, 0.02],
        "children": [mesh("Hand.R.Mesh", "Sphere", [0, 0, 0], [0.13, 0.13, 0.13], SKIN),
                     {"name": "WeaponSpawnPoint", "position": [0, -0.04, 0.0], "rotation": [90, 0, 0],
                      "components": [{"type": "WeaponSpawnPoint", "id": "spawn"}]}],
    }
    hand_l = mesh("Hand.L", "Sphere", [0, -0.36, 0.02], [0.13, 0.13, 0.13], SKIN)
    spine = {
        "name": "Spine", "position": [0, 0.08, 0],
        "children": [
            mesh("Torso", "Box", [0, 0.27, 0], [0.46, 0.52, 0.26], SHIRT),
            {"name": "Head", "position": [0, 0.6, 0],
             "children": [mesh("Head.Mesh", "Sphere", [0, 0.14, 0], [0.3, 0.32, 0.3], SKIN),
                          mesh("Hair", "Sphere", [0, 0.2, -0.03], [0.31, 0.24, 0.31], HAIR),
                          mesh("Nose", "Box", [0, 0.13, 0.15], [0.05, 0.06, 0.05], SKIN)]},
            limb("UpperArm.L", [-0.3, 0.48, 0], 0.32, 0.12, SHIRT,
                 children=[limb("LowerArm.L", [0, -0.32, 0], 0.3, 0.1, SKIN, end=hand_l)]),
            limb("UpperArm.R", [0.3, 0.48, 0], 0.32, 0.12, SHIRT,
                 children=[limb("LowerArm.R", [0, -0.32, 0], 0.3, 0.1, SKIN, end=hand_r)]),
        ],
    }
    foot = lambda side: mesh("Foot." + side, "Box", [0, -0.42, 0.06], [0.14, 0.08, 0.24], SHOES)
    hips = {
        "name": "Hips", "position": [0, 0.92, 0],
        "children": [
            mesh("Pelvis", "Box", [0, 0.0, 0], [0.42, 0.18, 0.24], PANTS),
            spine,
            limb("UpperLeg.L", [-0.12, -0.06, 0], 0.42, 0.16, PANTS,
                 children=[limb("LowerLeg.L", [0, -0.42, 0], 0.42, 0.13, PANTS, end=foot("L"))]),
            limb("UpperLeg.R", [0.12, -0.06, 0], 0.42, 0.16, PANTS,
                 children=[limb("LowerLeg.R", [0, -0.42, 0], 0.42, 0.13, PANTS, end=foot("R"))]),
        ],
    }
    write("Characters/Character", {
        "type": "Template",
        "root": {
            "name": "Character",
            "components": [
                {"type": "Character", "fields": {
                    "characterConfig": "Configs/CharacterConfig",
                    "movementController": {"ref": "movement"},
                    "interactingHandler": {"ref": "contacts"},
                    "shootingController": {"ref": "shooting"}}},
                {"type": "SplineFollower", "id": "follower", "fields": {"follow": True, "followSpeed": 0}},
                {"type": "CharacterMovementController", "id": "movement", "fields": {"roadFollower": {"ref": "follower"}}},
                {"type": "Rigidbody", "fields": {"mass": 60, "useGravity": False, "isKinematic": True, "freezeRotation": True}},
                {"type": "CapsuleCollider", "fields": {"radius": 0.38, "height": 1.8, "center": [0, 0.9, 0], "layer": CHARACTER_LAYER}},
                {"type": "CharacterInteractingHandler", "id": "contacts"},
                {"type": "CharacterShootingController", "id": "shooting", "fields": {
                    "weaponSpawnPoint": {"ref": "spawn"}, "weaponConfig": "Configs/WeaponConfig"}},
                {"type": "Animator", "fields": {"controller": "Characters/CharacterAnimator"}},
            ],
            "children": [hips, mesh("Shadow", "Cylinder", [0, 0.01, 0], [0.5, 0.005, 0.5], [0, 0, 0, 0.25])],
        },
    })


# ---- weapon and bullet ---------------------------------------------------------------------

def pistol():
    write("Weapons/Pistol", {
        "type": "Template",
        "root": {
            "name": "Pistol",
            "components": [
                {"type": "CommonPistol", "fields": {"shootPoint": {"ref": "muzzle"}}},
                {"type": "BoxCollider", "fields": {"size": [0.1, 0.22, 0.42], "center": [0, -0.02, 0.1], "layer": DEBRIS_LAYER}},
            ],
            "children": [
                mesh("Slide", "Box", [0, 0.03, 0.12], [0.11, 0.12, 0.42], [0.32, 0.34, 0.4, 1]),
                mesh("Grip", "Box", [0, -0.09, -0.01], [0.1, 0.2, 0.12], [0.18, 0.18, 0.22, 1], rotation=[-12, 0, 0]),
                mesh("Sight", "Box", [0, 0.09, 0.26], [0.02, 0.03, 0.03], [0.9, 0.3, 0.2, 1]),
                {"name": "Muzzle", "position": [0, 0.03, 0.34], "components": [{"type": "ShootPoint", "id": "muzzle"}]},
            ],
        },
    })


def bullet():
    write("Weapons/CommonBullet", {
        "type": "Template",
        "root": {
            "name": "CommonBullet",
            "components": [
                {"type": "CommonBullet", "fields": {"polledObjectType": "CommonBullet"}},
                {"type": "Rigidbody", "fields": {"mass": 0.05, "useGravity": False, "freezeRotation": True,
                                                 "collisionDetectionMode": "Discrete"}},
                {"type": "SphereCollider", "fields": {"radius": 0.13, "layer": BULLET_LAYER}},
                {"type": "MeshRenderer", "fields": {"mesh": "Capsule", "size": [0.18, 0.27, 0.18],
                                                    "color": [1.0, 0.55, 0.15, 1], "castShadows": False}},
            ],
        },
    })


# ---- walls ---------------------------------------------------------------------------------

def destructible_wall():
    columns, rows, brick = 6, 3, 1.0
    palette = [[0.93, 0.36, 0.28, 1], [0.98, 0.5, 0.3, 1], [0.86, 0.3, 0.26, 1]]
    parts = []
    refs = []
    for row in range(rows):
        for column in range(columns):
            # Two half-bricks per brick, so the burst has pieces of more than one size.
            for half in range(2):
                x = -columns / 2 + column + 0.25 + half * 0.5
                y = row + 0.5 - rows / 2
                pid = f"p{row}_{column}_{half}"
                refs.append({"ref": pid})
                parts.append({
                    "name": f"Part_{row}_{column}_{half}", "position": [x, y, 0],
                    "components": [
                        {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [0.48, 0.96, 0.56],
                                                            "color": palette[(row + column + half) % 3]}},
                        {"type": "BoxCollider", "fields": {"size": [0.48, 0.96, 0.56], "layer": DEBRIS_LAYER}},
                        {"type": "DestructibleWallPart", "id": pid},
                    ],
                })
    write("Walls/DestructibleWall", {
        "type": "Template",
        "root": {
            "name": "DestructibleWall",
            "components": [
                {"type": "DestructibleWall", "id": "wall", "fields": {
                    "isKilling": True, "startHealth": 15, "healthText": {"ref": "label"},
                    "destructibleConfig": "Configs/DestructibleWallConfig", "wallBody": {"ref": "body"},
                    "wholeWall": [{"ref": "whole"}, {"ref": "cap"}], "destructedParts": refs}},
                {"type": "Rigidbody", "id": "body", "fields": {"isKinematic": True, "useGravity": False}},
                # Centred on the root (which stands at the wall's middle height): a body of one
                # shape with no offset keeps the physics from building a compound for it.
                {"type": "BoxCollider", "fields": {"size": [columns, rows, 1.6]}},
            ],
            "children": [
                # The intact look: two parts, each carrying its own mesh.
                {"name": "Whole", "children": [
                    {"name": "Bricks", "position": [0, 0, 0], "components": [
                        {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [columns, rows, 0.6],
                                                            "color": [0.93, 0.4, 0.3, 1]}},
                        {"type": "DestructibleWallPart", "id": "whole"}]},
                    {"name": "Cap", "position": [0, rows / 2 + 0.08, 0], "components": [
                        {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [columns + 0.1, 0.16, 0.7],
                                                            "color": [0.98, 0.9, 0.8, 1]}},
                        {"type": "DestructibleWallPart", "id": "cap"}]},
                ]},
                {"name": "Parts", "children": parts},
                {"name": "HealthLabel", "position": [0, rows / 2 + 0.9, 0], "components": [
                    {"type": "WorldLabel", "id": "label", "fields": {"fontSize": 1.5, "color": [1, 1, 1, 1],
                                                                     "outlineColor": [0.35, 0.08, 0.05, 1], "bold": True}}]},
            ],
        },
    })


def killing_wall():
    write("Walls/KillingWall", {
        "type": "Template",
        "root": {
            "name": "KillingWall",
            "components": [
                {"type": "NonDestructibleWall", "id": "wall", "fields": {"isKilling": True}},
                {"type": "BoxCollider", "id": "collider", "fields": {"size": [3.2, 2.4, 1.6]}},
            ],
            "children": [
                mesh("Block", "Box", [0, 0, 0], [3.2, 2.4, 0.8], [0.28, 0.3, 0.36, 1]),
                mesh("StripeTop", "Box", [0, 0.8, -0.42], [3.2, 0.3, 0.04], [1.0, 0.82, 0.1, 1]),
                mesh("StripeBottom", "Box", [0, -0.7, -0.42], [3.2, 0.3, 0.04], [1.0, 0.82, 0.1, 1]),
            ],
        },
    })


# ---- levels --------------------------------------------------------------------------------

class Road:
    """A road through control points every `step` units of z, bending by `bends` (x per point)."""

    def __init__(self, bends, step=30.0):
        self.points = [[0.0, 0.0, 0.0]] + [[float(x), 0.0, step * (i + 1)] for i, x in enumerate(bends)]
        # A straight run-out for the finish and the end area.
        last = self.points[-1]
        for i in range(1, 4):
            self.points.append([last[0], 0.0, last[2] + step * i])
        self._table()

    def _sample(self, t):
        """Centripetal-free uniform Catmull-Rom through the points (close enough to place walls)."""
        n = len(self.points) - 1
        seg = min(int(t * n), n - 1)
        u = t * n - seg
        p = [self.points[max(seg - 1, 0)], self.points[seg], self.points[seg + 1], self.points[min(seg + 2, n)]]
        out = []
        for axis in range(3):
            a, b, c, d = (q[axis] for q in p)
            out.append(0.5 * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u * u + (-a + 3 * b - 3 * c + d) * u ** 3))
        return out

    def _table(self):
        self.samples = []
        total = 0.0
        previous = self._sample(0.0)
        for i in range(4001):
            point = self._sample(i / 4000)
            total += math.dist(point, previous)
            self.samples.append((total, point))
            previous = point
        self.length = total

    def at(self, distance):
        """Position and heading (degrees about y) at `distance` along the road."""
        for i, (d, point) in enumerate(self.samples):
            if d >= distance:
                ahead = self.samples[min(i + 8, len(self.samples) - 1)][1]
                behind = self.samples[max(i - 8, 0)][1]
                heading = math.degrees(math.atan2(ahead[0] - behind[0], ahead[2] - behind[2]))
                return point, heading
        return self.samples[-1][1], 0.0


def place(road, distance, sideways=0.0):
    point, heading = road.at(distance)
    rad = math.radians(heading)
    right = [math.cos(rad), 0.0, -math.sin(rad)]
    position = [round(point[0] + right[0] * sideways, 3), 0.0, round(point[2] + right[2] * sideways, 3)]
    return position, [0.0, round(heading % 360, 2), 0.0]


def scenery(road, seed):
    """Posts along both sides of the road, so that speed and bends read."""
    items = []
    distance, i = 8.0, 0
    while distance < road.length - 40:
        for side in (-1, 1):
            position, rotation = place(road, distance, side * (ROAD_WIDTH / 2 + 1.4))
            tall = 1.2 + ((i * 7 + seed * 3 + (side > 0)) % 5) * 0.35
            color = [[0.35, 0.72, 0.42, 1], [0.28, 0.62, 0.5, 1], [0.45, 0.78, 0.36, 1]][(i + side + seed) % 3]
            items.append({"name": f"Tree_{i}_{'R' if side > 0 else 'L'}", "position": position, "rotation": rotation,
                          "children": [mesh("Trunk", "Cylinder", [0, 0.5, 0], [0.22, 0.5, 0.22], [0.45, 0.3, 0.2, 1]),
                                       mesh("Crown", "Sphere", [0, 0.9 + tall / 2, 0], [1.3, tall + 0.4, 1.3], color)]})
        distance += 14.0
        i += 1
    return items


def straighten(bends, walls, step=30.0):
    """Keeps the road straight on the approach to every wall that is shot down: bullets fly along
    the character's facing, so a wall must be in line with the road well before it is reached."""
    xs = list(bends)
    for wall in walls:
        if wall[0] != "shoot":
            continue
        first = max(int((wall[1] - 55) // step), 0)
        for i in range(len(xs)):
            z = step * (i + 1)
            if wall[1] - 55 <= z <= wall[1] + 28:
                xs[i] = xs[first - 1] if first >= 1 else 0.0
    return xs


def level(index, bends, walls, tutorial=False):
    road = Road(straighten(bends, walls))
    children = [
        {"name": "Ground", "position": [0, -0.05, road.length / 2],
         "components": [{"type": "BoxCollider", "fields": {"size": [400, 0.1, road.length + 200]}}],
         "children": [mesh("Grass", "Box", [0, -0.02, 0], [400, 0.04, road.length + 200], [0.56, 0.8, 0.48, 1])]},
        {"name": "Road", "components": [
            {"type": "SplinePath", "id": "spline", "fields": {"points": road.points}},
            {"type": "Road", "id": "road", "fields": {"data": {"roadSpline": {"ref": "spline"}, "width": ROAD_WIDTH,
                                                                "movementBeforeFinishDistance": 10,
                                                                "startMovementOffset": 6}}},
            {"type": "RoadMesh", "fields": {"path": {"ref": "spline"}, "style": {"width": ROAD_WIDTH + 0.6}}},
            {"type": "MeshRenderer", "fields": {"mesh": "Road"}},
        ]},
    ]
    for n, wall in enumerate(walls):
        kind, distance = wall[0], wall[1]
        if kind == "shoot":
            position, rotation = place(road, distance)
            position[1] = 1.5  # the wall's root stands at its middle height
            children.append({"template": "Walls/DestructibleWall", "id": f"wall{n}", "name": f"DestructibleWall_{n}",
                             "position": position, "rotation": rotation,
                             "overrides": {"wall": {"startHealth": wall[2]}}})
        else:  # "block": a killing wall that covers one side of the road
            side = wall[2]
            position, rotation = place(road, distance, side * (ROAD_WIDTH / 2 - 1.45))
            position[1] = 1.2
            children.append({"template": "Walls/KillingWall", "id": f"wall{n}", "name": f"KillingWall_{n}",
                             "position": position, "rotation": rotation})
    finish_distance = road.length - 70
    position, rotation = place(road, finish_distance)
    children.append({
        "name": "Finish", "position": position, "rotation": rotation,
        "components": [{"type": "Finish", "id": "finish"},
                       {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [ROAD_WIDTH + 2, 4, 1], "center": [0, 2, 0]}}],
        "children": [
            mesh("PostL", "Box", [-ROAD_WIDTH / 2 - 0.4, 1.8, 0], [0.3, 3.6, 0.3], [0.95, 0.95, 0.95, 1]),
            mesh("PostR", "Box", [ROAD_WIDTH / 2 + 0.4, 1.8, 0], [0.3, 3.6, 0.3], [0.95, 0.95, 0.95, 1]),
            mesh("Banner", "Box", [0, 3.5, 0], [ROAD_WIDTH + 1.1, 0.7, 0.12], [0.15, 0.15, 0.18, 1]),
        ] + [mesh(f"Check{i}", "Box", [-ROAD_WIDTH / 2 + 0.25 + i * 0.5, 3.5 + (0.17 if i % 2 else -0.17), -0.07],
                  [0.5, 0.34, 0.02], [1, 1, 1, 1]) for i in range(int(ROAD_WIDTH * 2))]
           + [mesh(f"Line{i}", "Box", [-ROAD_WIDTH / 2 + 0.25 + i * 0.5, 0.02, (0.25 if i % 2 else -0.25)],
                   [0.5, 0.02, 0.5], [1, 1, 1, 1] if i % 2 else [0.1, 0.1, 0.1, 1]) for i in range(int(ROAD_WIDTH * 2))],
    })
    end_position, _ = place(road, finish_distance + 16)
    children.append({
        "name": "EndArea", "position": end_position,
        "components": [{"type": "LevelEndArea", "id": "endArea", "fields": {"center": [0, 0, 0]}}],
        "children": [mesh("Podium", "Cylinder", [0, 0.06, 0], [3.2, 0.06, 3.2], [1.0, 0.84, 0.3, 1]),
                     mesh("PodiumRing", "Cylinder", [0, 0.04, 0], [3.8, 0.04, 3.8], [1, 1, 1, 1])],
    })
    children += scenery(road, index)
    write(f"Levels/Level_{index}", {
        "type": "Template",
        "root": {
            "name": f"Level_{index}",
            "components": [
                {"type": "Level", "fields": {"levelData": {
                    "objectCreator": {"ref": "creator"}, "mainRoad": {"ref": "road"}, "finish": {"ref": "finish"},
                    "endArea": {"ref": "endArea"}, "characterPrefab": "Characters/Character",
                    "characterRotationInLevelEnd": [0, 180, 0], "rotationDuration": 0.6}}},
                {"type": "LevelObjectCreator", "id": "creator"},
            ],
            "children": children,
        },
    })
    write(f"Levels/Configs/Level_{index}", {"type": "LevelConfig",
                                            "fields": {"prefab": f"Levels/Level_{index}", "isTutorial": tutorial}})
    return road.length


def levels():
    lengths = [
        # 0: a gentle road with walls to shoot down
        level(0, [0, 4, 8, 6, 0, -6, -8, -4, 0, 3], [("shoot", 70, 8), ("shoot", 150, 12), ("shoot", 230, 14)]),
        # 1: walls to steer around
        level(1, [0, -5, -9, -4, 3, 8, 9, 4, -2, -6, -3],
              [("block", 60, -1), ("block", 120, 1), ("block", 175, -1), ("block", 235, 1), ("block", 290, -1)]),
        # 2: both, harder walls
        level(2, [0, 6, 10, 6, -2, -8, -10, -5, 2, 7, 8, 3],
              [("shoot", 60, 12), ("block", 115, 1), ("shoot", 170, 18), ("block", 220, -1), ("shoot", 275, 20),
               ("block", 325, 1)]),
        # 3: more and tougher
        level(3, [0, -4, -10, -12, -6, 2, 9, 12, 8, 0, -6, -8, -3],
              [("block", 55, 1), ("shoot", 95, 16), ("block", 135, -1), ("shoot", 190, 18), ("block", 230, 1),
               ("shoot", 280, 20), ("block", 320, -1), ("shoot", 365, 22)]),
        # 4: the longest and toughest
        level(4, [0, 7, 12, 9, 2, -6, -12, -10, -3, 5, 11, 10, 4, -2],
              [("shoot", 55, 18), ("block", 100, -1), ("shoot", 140, 20), ("block", 180, 1), ("block", 215, -1),
               ("shoot", 270, 22), ("block", 310, 1), ("shoot", 355, 24), ("block", 395, -1), ("shoot", 440, 26)]),
    ]
    for i, length in enumerate(lengths):
        print(f"Level_{i}: road {length:.0f} units, about {(length - 76) / 12:.0f} s of running")


if __name__ == "__main__":
    character()
    pistol()
    bullet()
    destructible_wall()
    killing_wall()
    levels()


# ---- screens -------------------------------------------------------------------------------

def rect(anchor_min=(0, 0), anchor_max=(1, 1), pivot=(0.5, 0.5), position=(0, 0), size=(0, 0), alpha=None):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
              "anchoredPosition": list(position), "sizeDelta": list(size)}
    if alpha is not None:
        fields["alpha"] = alpha
    return {"type": "UIRect", "fields": fields}


def image(color, sprite=None, radius=0, id=None, fill=None):
    fields = {"color": color, "cornerRadius": radius}
    if sprite:
        fields["sprite"] = sprite
    if fill is not None:
        fields["fillAmount"] = fill
    component = {"type": "UIImage", "fields": fields}
    if id:
        component["id"] = id
    return component


def text(value, size, color=(1, 1, 1, 1), bold=True, alignment="MiddleCenter", id=None):
    component = {"type": "UIText", "fields": {"text": value, "fontSize": size, "color": list(color), "bold": bold,
                                              "alignment": alignment}}
    if id:
        component["id"] = id
    return component


def ui(name, components, children=None, id=None, active=True):
    obj = {"name": name, "components": components}
    if children:
        obj["children"] = children
    if id:
        obj["id"] = id
    if not active:
        obj["active"] = False
    return obj


CENTER = (0.5, 0.5)
WHITE = [1, 1, 1, 1]


def screens():
    write("UI/Screens/LoadingScreen", {"type": "Template", "root": ui("LoadingScreen", [
        rect(), image([0.12, 0.15, 0.22, 1]), {"type": "LoadingScreen"}], [
        ui("Title", [rect(CENTER, CENTER, position=(0, 80), size=(900, 200)), text("BREAKWALL", 120)]),
        ui("Loading", [rect(CENTER, CENTER, position=(0, -80), size=(900, 100)),
                       text("Loading...", 52, color=(0.75, 0.82, 0.95, 1), bold=False)]),
    ])})

    progress = ui("ProgressBar", [
        rect((0.5, 1), (0.5, 1), (0.5, 1), position=(40, -150), size=(620, 64)),
        {"type": "LevelProgressBar", "id": "bar", "fields": {"fill": {"ref": "fill"}, "currentLevelNumberText": {"ref": "levelText"}}},
    ], [
        ui("Frame", [rect(), image([0.1, 0.12, 0.18, 0.55], sprite="UI/ProgressFrame", radius=32)]),
        ui("Fill", [rect(size=(-16, -16)), image([0.45, 0.9, 0.42, 1], sprite="UI/ProgressFill", radius=24, id="fill", fill=0)]),
        ui("Badge", [rect((0, 0.5), (0, 0.5), CENTER, position=(-60, 0), size=(120, 120)),
                     image([1.0, 0.8, 0.25, 1], sprite="UI/Circle", radius=60)], [
            ui("Number", [rect(), text("1", 64, color=(0.25, 0.16, 0.05, 1), id="levelText")])]),
    ])
    hint = ui("StartHint", [
        rect((0.5, 0), (0.5, 0), CENTER, position=(0, 560), size=(700, 420)),
        {"type": "StartInputHandler", "id": "hint", "fields": {
            "handler": {"ref": "handler"}, "hand": {"ref": "hand"}, "tapSymbol": {"ref": "tap"},
            "offsetAmplitude": 200, "startHandScale": 1.25, "animateStepTime": 0.45, "animateTapTime": 0.18,
            "intervalBetweenSteps": 0.12}},
    ], [
        ui("Handler", [rect(CENTER, CENTER, CENTER, position=(0, 40), size=(200, 200))], [
            ui("Tap", [rect(CENTER, CENTER, CENTER, position=(-22, 58), size=(150, 150)),
                       image([1, 1, 1, 0], sprite="UI/TapRing", radius=75, id="tap")]),
            ui("Hand", [rect(CENTER, CENTER, (0.3, 0.85), position=(0, 0), size=(150, 190)),
                        image(WHITE, sprite="UI/Hand", radius=30, id="hand")]),
        ], id="handlerObject"),
        ui("Caption", [rect((0.5, 0), (0.5, 0), (0.5, 0), position=(0, -40), size=(900, 90)),
                       text("HOLD TO SHOOT  -  SWIPE TO STEER", 46)]),
    ])
    # The rect of the handler is addressed by the component's id on its object.
    hint["children"][0]["components"][0]["id"] = "handler"
    write("UI/Screens/GameScreen", {"type": "Template", "root": ui("GameScreen", [
        rect(), {"type": "GameScreen", "fields": {"startInputHandler": {"ref": "hint"}, "levelProgressBar": {"ref": "bar"}}}],
        [progress, hint])})

    write("UI/ConfettiPiece", {"type": "Template", "root": ui("ConfettiPiece", [
        rect(CENTER, CENTER, CENTER, size=(64, 64)), image(WHITE, sprite="UI/ConfettiRect")])})
    confetti_sprites = []
    for round_ in range(8):
        for kind in ["Rect", "Circle", "Triangle", "Star", "Ribbon"]:
            confetti_sprites.append(f"UI/Confetti{kind}")
    write("UI/Screens/WinScreen", {"type": "Template", "root": ui("WinScreen", [
        rect(), image([0.05, 0.08, 0.15, 0.45]),
        {"type": "WinScreen", "fields": {"nextLevelButton": {"ref": "next"}, "winText": {"ref": "winText"},
                                         "confettiAnimation": {"ref": "confetti"}, "delayBeforeConfetti": 0.25}}], [
        ui("WinText", [rect((0.5, 0.64), (0.5, 0.64), CENTER, size=(1000, 200)), text("LEVEL 1 COMPLETE", 92, id="winText")]),
        ui("NextButton", [rect((0.5, 0.3), (0.5, 0.3), CENTER, size=(560, 170)),
                          image([0.3, 0.78, 0.36, 1], sprite="UI/Button", radius=60),
                          {"type": "UIButton", "id": "next"}], [
            ui("Label", [rect(), text("NEXT LEVEL", 64)])]),
        ui("Confetti", [rect((0.5, 0.64), (0.5, 0.64), CENTER, size=(10, 10)),
                        {"type": "ConfettiAnimation", "id": "confetti",
                         "fields": {"prefab": "UI/ConfettiPiece", "sprites": confetti_sprites}}]),
    ])})
    write("UI/Screens/LoseScreen", {"type": "Template", "root": ui("LoseScreen", [
        rect(), image([0.2, 0.04, 0.06, 0.3]), {"type": "LoseScreen", "fields": {"tryAgainButton": {"ref": "retry"}}}], [
        ui("Title", [rect((0.5, 0.64), (0.5, 0.64), CENTER, size=(1000, 200)), text("YOU CRASHED", 104)]),
        ui("RetryButton", [rect((0.5, 0.3), (0.5, 0.3), CENTER, size=(560, 170)),
                           image([0.95, 0.55, 0.2, 1], sprite="UI/Button", radius=60),
                           {"type": "UIButton", "id": "retry"}], [
            ui("Label", [rect(), text("TRY AGAIN", 64)])]),
    ])})


if __name__ == "__main__":
    screens()
