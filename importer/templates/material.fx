// An imported glTF material: base colour factor times base colour texture,
// an optional tangent-space normal texture, lit by the scene's first lamp as
// the starter show's lit.fx lights, fading with distance into the dark the
// picture is cleared with. "Solid" draws OPAQUE and MASK (fragments whose
// alpha is below alphaCutoff are cut out; 0 cuts nothing), "Blended" draws
// BLEND over what lies behind. The ps_2_0 techniques leave the normal
// texture out.
float4x4 worldViewProjection : WorldViewProjection;
float4x4 world : World;
float4 lamp : Light0;
float4 baseColour = {1.0, 1.0, 1.0, 1.0};
float alphaCutoff = 0.0;
bool baseTextured = false;
bool normalTextured = false;
float normalScale = 1.0;
float3 haze = {0.0, 0.0, 0.0};

texture baseMap;
sampler2D baseSampler = sampler_state {
    Texture = <baseMap>;
    MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap;
};

texture normalMap;
sampler2D normalSampler = sampler_state {
    Texture = <normalMap>;
    MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap;
};

glsl {
    vec4 Base(vec2 uv) {
        return baseTextured ? baseColour * texture(baseSampler, uv) : baseColour;
    }
    vec4 Lit(vec4 base, vec3 normal, vec3 position) {
        vec3 toLamp = lamp.w != 0.0 ? normalize(lamp.xyz - position) : vec3(0.0, 1.0, 0.0);
        float diffuse = max(dot(normal, toLamp), 0.0);
        vec3 lit = base.rgb * (0.25 + 0.75 * diffuse);
        float fog = clamp(length(position) / 90.0, 0.0, 1.0);
        return vec4(mix(lit, haze, fog), base.a);
    }
}

vertexshader surfaceVS {
    out vec3 normal;
    out vec3 position;
    out vec2 uv;
    void main() {
        position = (POSITION * world).xyz;
        normal = (vec4(NORMAL.xyz, 0.0) * world).xyz;
        uv = TEXCOORD0.xy;
        gl_Position = POSITION * worldViewProjection;
    }
}

// The meshes carry no tangents: the tangent frame comes from the screen-space
// slopes of position and uv, which also follow the importer's mirror. glTF's
// +y of a normal texture points up the image, against v.
pixelshader surfacePS {
    in vec3 normal;
    in vec3 position;
    in vec2 uv;
    void main() {
        vec4 base = Base(uv);
        if (base.a < alphaCutoff)
            discard;
        vec3 n = normalize(normal);
        if (normalTextured) {
            vec3 dpx = dFdx(position);
            vec3 dpy = dFdy(position);
            vec2 duvx = dFdx(uv);
            vec2 duvy = dFdy(uv);
            vec3 px = cross(n, dpx);
            vec3 py = cross(dpy, n);
            // Both gradients times det(dpx, dpy, n), whose sign is put right.
            vec3 gradientU = py * duvx.x + px * duvy.x;
            vec3 gradientV = py * duvx.y + px * duvy.y;
            float side = dot(cross(dpx, dpy), n) < 0.0 ? -1.0 : 1.0;
            float scale = side * inversesqrt(max(max(dot(gradientU, gradientU),
                                                     dot(gradientV, gradientV)), 1e-20));
            vec3 t = texture(normalSampler, uv).xyz * 2.0 - 1.0;
            t.xy *= normalScale;
            n = normalize((gradientU * t.x - gradientV * t.y) * scale + n * t.z);
        }
        COLOR0 = Lit(base, n, position);
    }
}

pixelshader simplePS {
    in vec3 normal;
    in vec3 position;
    in vec2 uv;
    void main() {
        vec4 base = Base(uv);
        if (base.a < alphaCutoff)
            discard;
        COLOR0 = Lit(base, normalize(normal), position);
    }
}

technique Solid30 {
    pass P0 {
        VertexShader = compile vs_3_0 surfaceVS();
        PixelShader = compile ps_3_0 surfacePS();
        CullMode = None;
    }
}

technique Solid20 {
    pass P0 {
        VertexShader = compile vs_2_0 surfaceVS();
        PixelShader = compile ps_2_0 simplePS();
        CullMode = None;
    }
}

// Blended surfaces write no depth, so that what lies behind them still
// shows; their scripts draw them after the solid ones.
technique Blended30 {
    pass P0 {
        VertexShader = compile vs_3_0 surfaceVS();
        PixelShader = compile ps_3_0 surfacePS();
        CullMode = None;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique Blended20 {
    pass P0 {
        VertexShader = compile vs_2_0 surfaceVS();
        PixelShader = compile ps_2_0 simplePS();
        CullMode = None;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
