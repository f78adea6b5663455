// The back-buffer pass: copies the off-screen scene to the window over a full-screen quad.
// The quad's horizontal texture coordinate runs from 1 at the left edge to 0 at the right,
// so sampling at it unchanged shows the scene mirrored left to right.

Texture2D Scene : register(t0);
SamplerState Linear : register(s0);

struct VSIn {
  float4 pos : POSITION;
  float4 uv : TEXCOORD0;
};

struct PSIn {
  float4 pos : SV_Position;
  float4 uv : TEXCOORD0;
};

PSIn vs_main(VSIn v) {
  PSIn o;
  o.pos = v.pos;
  o.uv = v.uv;
  return o;
}

float4 ps_main(PSIn p) : SV_Target0 {
  return Scene.Sample(Linear, p.uv.xy);
}
