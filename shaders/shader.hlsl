// The scene: one instanced box per record. Each instance brings its colour and the rows of
// its transposed model-to-clip matrix; the geometry stage shades each triangle by its face.

struct VSIn {
  float4 pos : POSITION;
  float4 uv : TEXCOORD0;
  float4 color : COLOR0;
  float4 m0 : MATRIX0;
  float4 m1 : MATRIX1;
  float4 m2 : MATRIX2;
  float4 m3 : MATRIX3;
};

struct GSIn {
  float4 pos : SV_Position;
  float4 color : COLOR0;
  float3 model : TEXCOORD1;
};

struct PSIn {
  float4 pos : SV_Position;
  float4 color : COLOR0;
};

GSIn vs_main(VSIn v) {
  GSIn o;
  o.pos = float4(dot(v.m0, v.pos), dot(v.m1, v.pos), dot(v.m2, v.pos), dot(v.m3, v.pos));
  o.color = v.color;
  o.model = v.pos.xyz;
  return o;
}

[maxvertexcount(3)]
void gs_main(triangle GSIn tri[3], inout TriangleStream<PSIn> stream) {
  // The cube's faces are axis-aligned, so the model-space face normal picks the light.
  float3 n = normalize(cross(tri[1].model - tri[0].model, tri[2].model - tri[0].model));
  float3 light = normalize(float3(0.4, 1.0, -0.6));
  float shade = 0.45 + 0.55 * abs(dot(n, light));
  for (int i = 0; i < 3; ++i) {
    PSIn o;
    o.pos = tri[i].pos;
    o.color = float4(tri[i].color.rgb * shade, tri[i].color.a);
    stream.Append(o);
  }
}

float4 ps_main(PSIn p) : SV_Target0 {
  return p.color;
}
