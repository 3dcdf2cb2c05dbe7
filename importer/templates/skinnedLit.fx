// A skinned mesh in one colour, lit by the scene's first lamp like lit.fx:
// each vertex carried by up to four bones (weights in TEXCOORD1, bone
// indices in TEXCOORD2). Skinned adds a soft rim towards the camera;
// SkinnedSimple, for pixel shader 2.0, only the lamp.
float4x4 viewProjection : ViewProjection;
float4x4 world : World;
float4 lamp : Light0;
float4x4 boneMatrices[64];
float4 colour = {0.6, 0.6, 0.6, 1.0};
float3 haze = {0.0, 0.0, 0.0};

glsl {
    // A mesh whose animation never posed it (all matrices zero) stays in its
    // bind pose.
    mat4 Skin(vec4 weights, vec4 bones) {
        mat4 skin = boneMatrices[int(bones.x)] * weights.x + boneMatrices[int(bones.y)] * weights.y
                  + boneMatrices[int(bones.z)] * weights.z + boneMatrices[int(bones.w)] * weights.w;
        return abs(skin[3][3]) < 1e-4 ? mat4(1.0) : skin;
    }
    vec3 Lit(vec3 normal, vec3 position) {
        vec3 toLamp = lamp.w != 0.0 ? normalize(lamp.xyz - position) : vec3(0.0, 1.0, 0.0);
        return colour.rgb * (0.25 + 0.75 * max(dot(normal, toLamp), 0.0));
    }
    vec4 Hazed(vec3 lit, vec3 position) {
        return vec4(mix(lit, haze, clamp(length(position) / 90.0, 0.0, 1.0)), 1.0);
    }
}

vertexshader skinnedVS {
    out vec3 normal;
    out vec3 position;
    void main() {
        mat4 skin = Skin(TEXCOORD1, TEXCOORD2);
        position = (POSITION * skin * world).xyz;
        normal = (vec4(NORMAL.xyz, 0.0) * skin * world).xyz;
        gl_Position = vec4(position, 1.0) * viewProjection;
    }
}

pixelshader skinnedPS {
    in vec3 normal;
    in vec3 position;
    void main() {
        vec3 n = normalize(normal);
        float rim = pow(1.0 - abs(dot(n, normalize(position))), 3.0);
        COLOR0 = Hazed(Lit(n, position) * (1.0 + 0.3 * rim), position);
    }
}

pixelshader skinnedSimplePS {
    in vec3 normal;
    in vec3 position;
    void main() {
        COLOR0 = Hazed(Lit(normalize(normal), position), position);
    }
}

technique Skinned {
    pass P0 {
        VertexShader = compile vs_3_0 skinnedVS();
        PixelShader = compile ps_3_0 skinnedPS();
        CullMode = None;
    }
}

technique SkinnedSimple {
    pass P0 {
        VertexShader = compile vs_2_0 skinnedVS();
        PixelShader = compile ps_2_0 skinnedSimplePS();
        CullMode = None;
    }
}
