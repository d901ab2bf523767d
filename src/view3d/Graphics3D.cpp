/** @file Graphics3D.cpp  Projections, lights and the two drawing paths of primitives. */
#include "view3d/Graphics3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "view3d/SceneCapture.h"

// Draws the object model on OpenGL's fixed pipeline. A view call sets the projection and leaves an
// identity model-view matrix, so camera and light calls come after it. renderObject3D picks its
// path by object type: groups recurse with the same transform, while primitives set up matrix,
// texture and lighting, then go out as lines, as vertex arrays or face by face, and undo that
// state afterwards. The counters and the last material colour are static, hence shared by all
// renderers.
Graphics3D::Counters Graphics3D::s_count;
int32_t Graphics3D::m_iSX = 0;
int32_t Graphics3D::m_iSY = 0;
int32_t Graphics3D::s_iMaterial = -1;

// gluLookAt multiplies onto the currently selected matrix, so the model-view matrix must be
// selected and normally still be the identity that the view calls leave.
void Transform::lookAt(const Vector3D& p, const Vector3D& l, const Vector3D& u) {
  gluLookAt(p.m_x, p.m_y, p.m_z, l.m_x, l.m_y, l.m_z, u.m_x, u.m_y, u.m_z);
}

Graphics3D::Graphics3D(float red, float green, float blue) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glClearColor(red, green, blue, 0.0f);
  glClearDepth(1.0);
  glEnable(GL_LIGHT0);
  // The clear uses the colour and depth set just above, so it has to follow them. It also means
  // that constructing a renderer wipes the picture and needs a current context.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
}

void Graphics3D::setPerspectiveView(float zNear, float zFar, int width, int height) {
  m_iSX = width;
  m_iSY = height;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero height falls back to aspect 1 instead of dividing by zero; 800 by 400 gives 2.0.
  gluPerspective(30.0, height != 0 ? static_cast<double>(static_cast<float>(width) / static_cast<float>(height)) : 1.0,
                 zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Graphics3D::setParallelView(int width, int height) {
  m_iSX = width;
  m_iSY = height;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-(width / 2), width / 2, -(height / 2), height / 2, 0, 32767);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Graphics3D::addLight(const Light& light, const Transform* /*t*/) {
  if (light.m_iMode == Light::AMBIENT) {
    const float i = light.m_fIntensity;
    const int32_t c = light.m_iColor;
    const GLfloat a[4] = {i * static_cast<float>((c >> 16) & 255) / 255.0f,
                          i * static_cast<float>((c >> 8) & 255) / 255.0f, i * static_cast<float>(c & 255) / 255.0f,
                          1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, a);
    m_bLightAMBIENT = true;
    m_fLightAMBIENT = i;
    m_iLightAMBIENT = c;
  } else if (light.m_iMode == Light::DIRECTIONAL) {
    const float i = light.m_fIntensity;
    const GLfloat d[4] = {i, i, i, i};
    // The fourth component 0 makes this a direction, and OpenGL expects it to point towards the
    // light, hence the minus signs. It is transformed by the model-view matrix in force at this
    // call, so the camera must be set first.
    const GLfloat p[4] = {-light.m_v.m_x, -light.m_v.m_y, -light.m_v.m_z, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, d);
    glLightfv(GL_LIGHT0, GL_POSITION, p);
    m_bLightDIRECTIONAL = true;
    m_fLightDIRECTIONAL = i;
    m_vLightDIRECTIONAL = light.m_v;
  }
}

void Graphics3D::callList(uint32_t name) {
  glCallList(name);
  s_count.lists++;
}

void Graphics3D::m_glColor3f(int32_t c) {
  glColor3f(static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
            static_cast<float>(c & 255) / 255.0f);
}

void Graphics3D::m_glColor4f(int32_t c, float t) {
  glColor4f(static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
            static_cast<float>(c & 255) / 255.0f, t / 100.0f);
}

// s_iMaterial only mirrors what this method sent. Code that changes the material any other way
// must set it to -1, or a face of the remembered colour would keep the foreign material.
void Graphics3D::m_glMaterialfv(int32_t c) {
  if (c == s_iMaterial) return;
  s_iMaterial = c;
  s_count.materials++;
  const float r = static_cast<float>((c >> 16) & 255) / 255.0f, g = static_cast<float>((c >> 8) & 255) / 255.0f,
              b = static_cast<float>(c & 255) / 255.0f;
  const GLfloat ambient[4] = {0.2f * r, 0.2f * g, 0.2f * b, 1.0f};
  const GLfloat diffuse[4] = {0.8f * r, 0.8f * g, 0.8f * b, 1.0f};
  const GLfloat zero[4] = {0, 0, 0, 0};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
}

void Graphics3D::m_glNormal3iv(const int32_t* n) {
  glNormal3f(static_cast<float>(n[0]) / 4096.0f, static_cast<float>(n[1]) / 4096.0f,
             static_cast<float>(n[2]) / 4096.0f);
}

void Graphics3D::m_glVertex3iv(const int32_t* v) { glVertex3iv(v); }

void Graphics3D::renderObject3D(Object3D* o, const Transform* t) {
  // Other code may have changed the material since the last call, so the first lit face has to
  // send its own again.
  s_iMaterial = -1;
  if (!o) return;
  if (o->m_iType == Object3D::TYPE_GROUP)
    renderObject3D_Group(static_cast<Group*>(o), t);
  else if (o->m_iType == Object3D::TYPE_PRIMITIVE)
    renderObject3D_Primitive(static_cast<Primitive*>(o), t);
}

// The same t reaches nested groups unchanged, as a group adds no placement of its own. A group
// that contained itself would recurse without end.
void Graphics3D::renderObject3D_Group(Group* g, const Transform* t) {
  for (int i = 0; i < g->getNumElements(); i++) {
    Object3D* e = g->getElement(i);
    if (!e) continue;
    if (e->m_iType == Object3D::TYPE_GROUP)
      renderObject3D_Group(static_cast<Group*>(e), t);
    else if (e->m_iType == Object3D::TYPE_PRIMITIVE)
      renderObject3D_Primitive(static_cast<Primitive*>(e), t);
  }
}

bool Graphics3D::renderVertexArray(Primitive* p) {
  const bool textured = p->hasTextureCoords();
  // Blended primitives need an alpha value and untextured lit ones a material per face, which
  // these arrays do not carry, so the caller draws them with glBegin. Nothing has been switched on
  // yet at this point, so there is nothing to undo.
  if (p->m_iBlendMode != 0 || (p->hasNormals() && !textured)) return false;
  // The type value doubles as the number of vertices per face: 100 quads give 400 vertices.
  const GLsizei n = p->m_iCnt * p->m_iPrimitiveType;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_INT, 0, p->getVertexPtr());
  if (p->hasNormals()) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, p->getNormalPtr());
  }
  bool colours = false;
  if (textured) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, p->getTexCoordPtr());
  } else if (p->m_color.empty()) {
    m_glColor3f(0xFFFFFF);
  } else if (p->m_color.size() == 1) {
    // A single colour is set as the current colour, which saves building a float triple for each
    // vertex.
    m_glColor3f(p->m_color[0]);
  } else {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, p->getColorPtr());
    colours = true;
  }
  glDrawArrays(p->m_iPrimitiveType == Primitive::PRIMITIVE_QUADS ? GL_QUADS : GL_TRIANGLES, 0, n);
  s_count.drawArrays++;
  // An array left enabled would make the next glDrawArrays read this primitive's pointers, perhaps
  // past their end.
  glDisableClientState(GL_VERTEX_ARRAY);
  if (p->hasNormals()) glDisableClientState(GL_NORMAL_ARRAY);
  if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (colours) glDisableClientState(GL_COLOR_ARRAY);
  return true;
}

void Graphics3D::renderObject3D_Primitive(Primitive* p, const Transform* t) {
  const int type = p->m_iPrimitiveType;
  if (type == Primitive::PRIMITIVE_POINT_SPRITES || p->m_iCnt <= 0) return;
  if (SceneCapture::s_active) SceneCapture::s_active->add(*p, t);
  if (t) {
    glPushMatrix();
    glTranslatef(t->m_fTranslateX, t->m_fTranslateY, t->m_fTranslateZ);
    // Rotations are stored in fours: angle in degrees, then the axis. OpenGL applies the last
    // matrix call to a vertex first, so vertices are scaled, turned by the last rotation back to
    // the first, then moved. ModelBatch::transform repeats this order on the CPU, and the two must
    // stay in step.
    for (size_t i = 0; i + 3 < t->m_fRotate.size(); i += 4)
      glRotatef(t->m_fRotate[i], t->m_fRotate[i + 1], t->m_fRotate[i + 2], t->m_fRotate[i + 3]);
    glScalef(t->m_fScaleX, t->m_fScaleY, t->m_fScaleZ);
  }
  const bool textured = p->hasTextureCoords();
  if (textured) {
    if (p->m_bTextureCoord) p->checkTextureCoord();
    glBindTexture(GL_TEXTURE_2D, p->m_iTex);
    glEnable(GL_ALPHA_TEST);
    // Texels with alpha up to 0.5 are dropped and write no depth, so cut-out shapes need no
    // sorting from back to front.
    glAlphaFunc(GL_GREATER, 0.5f);
    // Linear filtering and clamped edges are the texture's own, set when it was made.
    glEnable(GL_TEXTURE_2D);
  }
  const bool lit = p->hasNormals();
  if (lit) {
    glEnable(GL_LIGHTING);
    if (p->m_color.empty()) m_glMaterialfv(0xFFFFFF);
  } else {
    m_glColor3f(0xFFFFFF);
  }
  // Needs a non-empty colour list, which the callers check first. A single colour serves all
  // faces.
  auto colourOf = [&](int f) { return p->m_color[p->m_color.size() == 1 ? 0 : static_cast<size_t>(f)]; };
  const int32_t* v = p->m_vertex.data();
  if (type == Primitive::PRIMITIVE_LINES) {
    glBegin(GL_LINES);
    for (int f = 0; f < p->m_iCnt; f++) {
      if (!p->m_color.empty()) m_glColor3f(colourOf(f));
      m_glVertex3iv(v + f * 6);
      m_glVertex3iv(v + f * 6 + 3);
    }
    glEnd();
    s_count.immediate++;
  } else if (!renderVertexArray(p)) {
    const float* tc = textured ? p->getTexCoordPtr() : nullptr;
    const bool blend = !lit && type == Primitive::PRIMITIVE_QUADS && p->m_iBlendMode != 0;
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Blended faces are still tested against depth but do not write it, so they cannot hide what
      // is drawn behind them later. The mask must be restored below, as glClear obeys it too and
      // would leave the old depths in place.
      glDepthMask(GL_FALSE);
    }
    glBegin(type == Primitive::PRIMITIVE_QUADS ? GL_QUADS : GL_TRIANGLES);
    for (int f = 0; f < p->m_iCnt; f++) {
      if (lit) {
        m_glNormal3iv(p->m_normal.data() + static_cast<size_t>(f) * 3);
        if (!p->m_color.empty()) m_glMaterialfv(colourOf(f));
      } else if (blend) {
        m_glColor4f(p->m_color.empty() ? 0xFFFFFF : colourOf(f), p->m_fTransparency);
      } else {
        m_glColor3f(p->m_color.empty() ? 0xFFFFFF : colourOf(f));
      }
      for (int k = 0; k < type; k++) {
        // Corner 1 of quad 2 is vertex 9, with its texture pair at 18 and its coordinates at 27.
        const int vi = f * type + k;
        if (tc) glTexCoord2fv(tc + static_cast<size_t>(vi) * 2);
        m_glVertex3iv(v + static_cast<size_t>(vi) * 3);
      }
    }
    glEnd();
    s_count.immediate++;
    if (blend) {
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  if (lit) glDisable(GL_LIGHTING);
  if (textured) {
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_ALPHA_TEST);
  }
  if (t) glPopMatrix();
}
