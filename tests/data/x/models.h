// Small .x models written by hand for the reader, mesh, skin and animation tests.
#pragma once

// A root frame lifted 2 m with an arm frame 1 m along x. The arm's mesh is a quad
// (material 0, textured, referenced by name) and two triangles (material 1), all
// facing up with one shared normal; two bones (the frames) share vertices 1 and 2.
// Two animation sets at 10 ticks per second: "Walk" turns the arm 90 degrees about
// y and slides it from x 1 to 3 over one second; "Raise" holds it at y 4.
inline constexpr char kArmModel[] = R"(xof 0302txt 0032
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}
Header { 1; 0; 1; }
# a comment
AnimTicksPerSecond { 10; }
Material Red {
  1.0; 0.0; 0.0; 1.0;;
  5.0;
  1.0; 1.0; 1.0;;
  0.0; 0.0; 0.0;;
  TextureFilename { "red.bmp"; }
}
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; }
  Frame Arm {
    FrameTransformMatrix { 1.0,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }
    Mesh ArmMesh {
      6;
      0;0;0;, 1;0;0;, 1;0;1;, 0;0;1;, 2;0;0;, 2;0;1;;
      3;
      4;0,3,2,1;, 3;1,2,5;, 3;1,5,4;;
      MeshNormals { 1; 0;1;0;; 3; 4;0,0,0,0;, 3;0,0,0;, 3;0,0,0;; }
      MeshTextureCoords { 6; 0;0;, 1;0;, 1;1;, 0;1;, 2;0;, 2;1;; }
      MeshMaterialList {
        2; 3; 0, 1, 1;;
        { Red }
        Material Blue { 0.0; 0.0; 1.0; 0.5;; 1.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
      }
      XSkinMeshHeader { 2; 4; 2; }
      SkinWeights { "Root"; 4; 0, 1, 2, 3; 1.0, 0.5, 0.5, 1.0;
        1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-2,0,1;; }
      SkinWeights { "Arm"; 4; 1, 2, 4, 5; 0.5, 0.5, 1.0, 1.0;
        1,0,0,0, 0,1,0,0, 0,0,1,0, -1,-2,0,1;; }
    }
  }
}
AnimationSet Walk {
  Animation {
    { Arm }
    AnimationOptions { 1; 0; }
    AnimationKey { 0; 2; 0; 4; 1.0, 0.0, 0.0, 0.0;;, 10; 4; 0.70710678, 0.0, -0.70710678, 0.0;;; }
    AnimationKey { 2; 2; 0; 3; 1.0, 0.0, 0.0;;, 10; 3; 3.0, 0.0, 0.0;;; }
  }
}
AnimationSet Raise {
  Animation {
    { Arm }
    AnimationKey { 2; 1; 0; 3; 0.0, 4.0, 0.0;;; }
  }
}
)";
