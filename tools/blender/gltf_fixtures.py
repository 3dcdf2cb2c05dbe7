# Builds the importer's test scenes in Blender, exports each with Blender's
# own glTF exporter and renders its object-index pass with Cycles at the
# times the test captures, so that the player's frames can be held against
# the modelling package's own.
#
#   blender -b --factory-startup --python tools/blender/gltf_fixtures.py -- OUTDIR
#
# OUTDIR gets, for each scene NAME, NAME.glb, NAME.objects (a line
# "INDEX OBJECT" for each mesh object) and NAME_FFF.png for each frame FFF
# at 25 frames a second: 8-bit grey, each pixel the index of the object
# seen there, 0 for none.
import math
import os
import struct
import sys
import tempfile
import zlib

import bpy
from mathutils import Vector

FPS = 25
WIDTH, HEIGHT = 320, 180  # the test captures at this size
# Show seconds at which each scene is rendered; the test's table lists the same.
TIMES = {
    "still": (0.0, 1.0, 2.0),
    "flight": (0.4, 1.2, 2.0),
    "walker": (0.0, 0.6, 1.4),
    "cutout": (0.0, 1.0, 2.0),
}


def reset(name):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.name = name
    scene.render.fps = FPS
    scene.render.resolution_x = WIDTH
    scene.render.resolution_y = HEIGHT
    scene.render.resolution_percentage = 100
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 4
    scene.cycles.use_adaptive_sampling = False
    scene.cycles.use_denoising = False  # Debian's Cycles has no denoiser
    # Samples at the pixels' centres, as the rasteriser does.
    scene.cycles.filter_width = 0.01
    scene.frame_start = 0
    scene.frame_end = round(3.0 * FPS)
    bpy.context.view_layer.use_pass_object_index = True
    return scene


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def mesh_object(name, vertices, faces, location=(0, 0, 0), rotation=(0, 0, 0)):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(vertices, [], faces)
    mesh.update()
    obj = link(bpy.data.objects.new(name, mesh))
    obj.location = location
    obj.rotation_euler = rotation
    return obj


def box(centre, size):
    cx, cy, cz = centre
    sx, sy, sz = (s / 2 for s in size)
    vertices = [(cx + x * sx, cy + y * sy, cz + z * sz) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    return vertices, faces


def boxes(parts):
    """One vertex and face list from (centre, size) boxes."""
    vertices, faces = [], []
    for centre, size in parts:
        v, f = box(centre, size)
        faces += [tuple(i + len(vertices) for i in face) for face in f]
        vertices += v
    return vertices, faces


def primitive(op, name, **arguments):
    op(**arguments)
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    return obj


def flat_material(obj, colour):
    material = bpy.data.materials.new(obj.name)
    material.use_nodes = True
    material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = colour
    obj.data.materials.append(material)
    return material


def image_material(obj, image, cutoff=None):
    material = bpy.data.materials.new(obj.name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    shader = nodes["Principled BSDF"]
    texture = nodes.new("ShaderNodeTexImage")
    texture.image = image
    texture.interpolation = "Linear"
    material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
    if cutoff is not None:
        material.node_tree.links.new(texture.outputs["Alpha"], shader.inputs["Alpha"])
        material.blend_method = "CLIP"
        material.alpha_threshold = cutoff
    obj.data.materials.append(material)


def image(name, size, pixel):
    """An image packed into the file, pixel(u, v) giving RGBA with v up."""
    picture = bpy.data.images.new(name, size, size, alpha=True)
    values = []
    for row in range(size):
        for column in range(size):
            values += pixel((column + 0.5) / size, (row + 0.5) / size)
    picture.pixels = values
    picture.file_format = "PNG"
    picture.pack()
    return picture


def camera(name, location, target, fov_y_degrees):
    data = bpy.data.cameras.new(name)
    data.sensor_fit = "VERTICAL"
    data.angle = math.radians(fov_y_degrees)
    data.clip_start = 0.5  # the engine's planes
    data.clip_end = 400.0
    obj = link(bpy.data.objects.new(name, data))
    aim(obj, location, target)
    bpy.context.scene.camera = obj
    return obj


def aim(obj, location, target):
    obj.location = location
    direction = Vector(target) - Vector(location)
    # The Euler angles nearest the last ones, so that keys between turn the short way.
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler("XYZ", obj.rotation_euler)


def lamp(name, location):
    data = bpy.data.lights.new(name, "POINT")
    data.energy = 800.0
    link(bpy.data.objects.new(name, data)).location = location


def ground(size=12.0):
    s = size / 2
    obj = mesh_object("Ground", [(-s, -s, 0), (s, -s, 0), (s, s, 0), (-s, s, 0)], [(0, 1, 2, 3)])
    flat_material(obj, (0.3, 0.35, 0.3, 1.0))
    return obj


def build_still():
    """Nothing moves; an L, a textured crate and a cone, none of them
    symmetric to the mirror, seen at an angle, with a lamp."""
    ground()
    vertices, faces = boxes([((0, 0, 1.0), (0.5, 0.5, 2.0)), ((0.7, 0, 0.25), (0.9, 0.5, 0.5))])
    flat_material(mesh_object("Ell", vertices, faces, location=(-1.5, 0.5, 0)), (0.8, 0.2, 0.1, 1))
    crate = primitive(bpy.ops.mesh.primitive_cube_add, "Crate", size=1.2, location=(1.2, -0.6, 0.6),
                      rotation=(0, 0, math.radians(30)))
    arrow = image("Arrow", 32, lambda u, v: (1, 1, 1, 1) if (u > 0.5 and abs(v - 0.5) < 0.15) or
                  (u + v < 0.7) else (0.1, 0.2, 0.6, 1))
    image_material(crate, arrow)
    spire = primitive(bpy.ops.mesh.primitive_cone_add, "Spire", radius1=0.5, depth=2.2,
                      location=(0.6, 2.0, 1.1), rotation=(math.radians(15), 0, 0))
    flat_material(spire, (0.9, 0.8, 0.2, 1))
    lamp("Bulb", (2.0, -2.0, 4.0))
    camera("Eye", (4.2, -5.0, 3.2), (0.0, 0.6, 0.9), 45.0)


def build_flight():
    """A camera with a 60 degree view flying a curve past a few blocks."""
    ground(30.0)
    flat_material(primitive(bpy.ops.mesh.primitive_cube_add, "Pillar", size=1.0, location=(0, 0, 1.5),
                            scale=(0.6, 0.6, 3.0)), (0.7, 0.2, 0.2, 1))
    flat_material(primitive(bpy.ops.mesh.primitive_ico_sphere_add, "Rock", radius=0.9,
                            location=(2.5, 1.5, 0.9)), (0.5, 0.5, 0.5, 1))
    vertices, faces = boxes([((-0.9, 0, 1.0), (0.3, 0.3, 2.0)), ((0.9, 0, 1.0), (0.3, 0.3, 2.0)),
                             ((0, 0, 2.1), (2.1, 0.3, 0.3))])
    flat_material(mesh_object("Arch", vertices, faces, location=(-2.5, 2.0, 0),
                              rotation=(0, 0, math.radians(-20))), (0.2, 0.4, 0.8, 1))
    lamp("Sun", (0.0, 0.0, 8.0))
    eye = camera("Flyer", (8.0, -6.0, 3.0), (0, 0, 1), 60.0)
    path = [(0, (8.0, -6.0, 3.0), (0, 0, 1)), (20, (9.0, 1.0, 4.0), (0, 1, 1)),
            (40, (4.0, 8.0, 2.5), (0, 1, 1)), (60, (-5.0, 7.0, 3.5), (0, 0.5, 1))]
    for frame, location, target in path:
        aim(eye, location, target)
        eye.keyframe_insert("location", frame=frame)
        eye.keyframe_insert("rotation_euler", frame=frame)


def build_walker():
    """A four-bone creature walking along +y, its legs swinging and its tail,
    weighted half to the body where it joins, wagging."""
    ground()
    data = bpy.data.armatures.new("Rig")
    rig = link(bpy.data.objects.new("Rig", data))
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    bones = {"Body": ((0, -0.6, 1.0), (0, 0.6, 1.0), None), "LegL": ((-0.3, 0, 0.8), (-0.3, 0, 0.0), "Body"),
             "LegR": ((0.3, 0, 0.8), (0.3, 0, 0.0), "Body"), "Tail": ((0, -0.6, 1.1), (0, -1.4, 1.4), "Body")}
    for name, (head, tail, parent) in bones.items():
        bone = data.edit_bones.new(name)
        bone.head, bone.tail = head, tail
        if parent:
            bone.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")

    parts = {"Body": [((0, 0, 1.0), (0.9, 1.3, 0.5)), ((0.15, 0.85, 1.3), (0.4, 0.5, 0.4))],
             "LegL": [((-0.3, 0, 0.4), (0.2, 0.2, 0.8))], "LegR": [((0.3, 0, 0.4), (0.2, 0.2, 0.8))],
             "Tail": [((0, -1.0, 1.25), (0.15, 0.8, 0.15))]}
    vertices, faces = boxes([part for name in parts for part in parts[name]])
    creature = mesh_object("Creature", vertices, faces)
    flat_material(creature, (0.6, 0.35, 0.2, 1))
    groups = {name: creature.vertex_groups.new(name=name) for name in parts}
    first = 0
    for name in parts:
        for _ in parts[name]:
            for v in range(first, first + 8):
                if name == "Tail" and vertices[v][1] > -1.0:
                    groups["Tail"].add([v], 0.5, "REPLACE")
                    groups["Body"].add([v], 0.5, "REPLACE")
                else:
                    groups[name].add([v], 1.0, "REPLACE")
            first += 8
    creature.parent = rig
    creature.modifiers.new("Rig", "ARMATURE").object = rig

    rig.location = (0, -2.0, 0)
    rig.keyframe_insert("location", frame=0)
    rig.location = (0, 1.5, 0)
    rig.keyframe_insert("location", frame=50)
    swing = math.radians(35)
    for frame in range(0, 51, 10):
        phase = 1 if (frame // 10) % 2 == 0 else -1
        for name, sign in (("LegL", 1), ("LegR", -1)):
            bone = rig.pose.bones[name]
            bone.rotation_mode = "XYZ"
            bone.rotation_euler = (sign * phase * swing, 0, 0)
            bone.keyframe_insert("rotation_euler", frame=frame)
        tail = rig.pose.bones["Tail"]
        tail.rotation_mode = "XYZ"
        tail.rotation_euler = (0, 0, phase * math.radians(40))
        tail.keyframe_insert("rotation_euler", frame=frame)
    lamp("Bulb", (3.0, -3.0, 5.0))
    camera("Watcher", (5.0, -3.0, 3.0), (0, -0.3, 0.8), 45.0)


def build_cutout():
    """A standing plane cut to an F by its texture's alpha, a block behind it
    seen through the holes."""
    plane = primitive(bpy.ops.mesh.primitive_plane_add, "Sign", size=2.4, location=(0, 0, 1.4),
                      rotation=(math.radians(90), 0, math.radians(10)))

    def letter(u, v):
        inside = (0.2 < u < 0.4 and 0.1 < v < 0.9) or (0.2 < u < 0.85 and 0.72 < v < 0.9) or \
                 (0.2 < u < 0.65 and 0.42 < v < 0.58)
        return (0.9, 0.9, 0.2, 1.0) if inside else (0.2, 0.2, 0.9, 0.0)

    image_material(plane, image("Letter", 64, letter), cutoff=0.5)
    flat_material(primitive(bpy.ops.mesh.primitive_cube_add, "Block", size=1.6, location=(0.6, 2.5, 1.0)),
                  (0.3, 0.7, 0.3, 1))
    lamp("Bulb", (-2.0, -4.0, 4.0))
    camera("Front", (0.8, -4.2, 1.7), (0.2, 0, 1.3), 45.0)


def write_grey_png(path, width, rows):
    """8-bit grey written by hand: Blender saves its images through colour
    management, which need not keep the indices exact."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 0, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # each row unfiltered
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def index_pass_output(scene, folder):
    """The compositor writes the index pass, unfiltered, as a float image:
    a viewer node's pixels stay empty when Blender runs without a window."""
    scene.use_nodes = True
    tree = scene.node_tree
    tree.nodes.clear()
    layers = tree.nodes.new("CompositorNodeRLayers")
    output = tree.nodes.new("CompositorNodeOutputFile")
    output.base_path = folder
    output.format.file_format = "OPEN_EXR"
    output.format.color_depth = "32"
    output.file_slots[0].path = "index_"
    tree.links.new(layers.outputs["IndexOB"], output.inputs[0])
    composite = tree.nodes.new("CompositorNodeComposite")
    tree.links.new(layers.outputs["Image"], composite.inputs["Image"])


def render_masks(name, outdir):
    scene = bpy.context.scene
    meshes = sorted((o for o in scene.objects if o.type == "MESH"), key=lambda o: o.name)
    with open(os.path.join(outdir, name + ".objects"), "w") as listing:
        for index, obj in enumerate(meshes, 1):
            obj.pass_index = index
            listing.write("%d %s\n" % (index, obj.name))
    with tempfile.TemporaryDirectory() as folder:
        index_pass_output(scene, folder)
        for seconds in TIMES[name]:
            frame = round(seconds * FPS)
            scene.frame_set(frame)
            bpy.ops.render.render()
            rendered = bpy.data.images.load(os.path.join(folder, "index_%04d.exr" % frame))
            pixels = rendered.pixels[:]
            # The image's rows run from the foot up; the PNG's from the top down.
            rows = [[min(255, round(pixels[4 * (y * WIDTH + x)])) for x in range(WIDTH)]
                    for y in reversed(range(HEIGHT))]
            bpy.data.images.remove(rendered)
            write_grey_png(os.path.join(outdir, "%s_%03d.png" % (name, frame)), WIDTH, rows)


def main():
    outdir = os.path.abspath(sys.argv[sys.argv.index("--") + 1])
    os.makedirs(outdir, exist_ok=True)
    for name, build in (("still", build_still), ("flight", build_flight), ("walker", build_walker),
                        ("cutout", build_cutout)):
        scene = reset(name)
        build()
        scene.frame_set(0)
        bpy.ops.export_scene.gltf(filepath=os.path.join(outdir, name + ".glb"), export_format="GLB",
                                  export_yup=True, export_cameras=True, export_lights=True,
                                  export_animations=True, export_skins=True, export_apply=False)
        render_masks(name, outdir)


main()
