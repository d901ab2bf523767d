/** @file title_flow.cpp  Title-side game states: title, mode and size menus, account menus, login, stage end. */
#include "shell/MainCanvas.h"
#include "platform/Platform.h"
#include "ui/QVWnd.h"

namespace {

/// Leaves menu `from` (hiding its cursor) and activates menu `to`.
void switchMenu(int from, int to) {
  if (from >= 0) QVWnd2::endCmd(from);
  if (to >= 0) QVWnd2::startCmd(to);
}

/// The text of a 15-byte login field up to its first zero byte.
J_String fieldText(const ByteArray& a) { return J_String(a, 0, J_String(a).byteCount()); }

/// Stores s into a 15-byte login field: cut to 15 bytes, padded with zero bytes.
void storeField(ByteArray& a, const J_String& s) {
  for (int i = 0; i < a.length(); i++) a[i] = 0;
  int n = s.byteCount() < a.length() ? s.byteCount() : a.length();
  for (int i = 0; i < n; i++) a[i] = s.getBytes()[i];
}

}  // namespace

/// Writes the login ID and, in place of the password, one "*" per character into the login window rows.
void MainCanvas::setLoginWnd() {
  J_String id = fieldText(LoginID);
  J_String stars;
  int n = fieldText(LoginPass).length();
  for (int i = 0; i < n; i++) stars += '*';
  for (int i = id.byteCount(); i < 15; i++) id += ' ';
  for (int i = n; i < 15; i++) stars += ' ';
  QVWnd::setString(m_iWndTitleLogin, 4, id);
  QVWnd::setString(m_iWndTitleLogin, 5, stars);
}

/// Handler of the title-side states 2–13, 18 and 19: menus by keys and mouse, transitions of the state table.
void MainCanvas::execTitleState() {
  switch (m_iState) {
    case 2: {  // title menu
      if (m_iMsgWait < 0) {
        if (isDismiss()) {
          m_iMsgWait = 0;
          QVWnd2::startCmd(m_iWndTitleMenu);
          m_bRepaint = true;
        }
        return;
      }
      int r = checkWndKey(m_iWndTitleMenu);
      if (r == 1) {
        m_sba[17] = 6;
        switchMenu(m_iWndTitleMenu, m_iWndTitleHajime);
        m_iState = 3;
      } else if (r == 2) {
        QVWnd2::endCmd(m_iWndTitleMenu);
        m_iState = 14;
      } else if (r == 3) {
        QVWnd2::endCmd(m_iWndTitleMenu);
        m_iState = m_bLogin ? 7 : 4;
      }
      if (r > 0) m_bRepaint = true;
      return;
    }
    case 3: {  // new-game mode menu
      int r = checkWndKey(m_iWndTitleHajime);
      if (r < 0) {
        switchMenu(m_iWndTitleHajime, m_iWndTitleMenu);
        m_iState = 2;
      } else if (r == 1) {
        int k = m_sba[20];
        if (k == 0) {
          QVWnd2::endCmd(m_iWndTitleHajime);
          startScenario(1);
        } else {
          createChoiceWnd(QVWnd2::BEFORE | 12, QVWnd2::BEFORE | 24);
          if (m_iWndChoice < 0) return;
          for (int i = 1; i <= k + 1; i++) {
            J_String s = TX("STAGE ");
            s += static_cast<int32_t>(i);
            QVWnd2::addTextChoice(m_iWndChoice, s);
          }
          QVWnd2::startCmd(m_iWndChoice);
          m_iState = 10;
        }
      } else if (r == 2 || r == 3) {
        m_sba[6] = 0;
        QVWnd2::m_ia2Pos[m_iWndTitleChoMeshSize] = 2;
        QVWnd2::startCmd(m_iWndTitleChoMeshSize);
        m_iState = 11;
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 4: {  // other menu, not logged in
      int r = checkWndKey(m_iWndTitleSonotaA);
      if (r < 0) {
        QVWnd2::startCmd(m_iWndTitleMenu);
        m_iState = 2;
      } else if (r == 1) {
        // The remembered ID and the password stored for it are shown again.
        int stage = 0;
        loadStat(&stage);
        setLoginWnd();
        startWndYesNo();
        m_iState = 5;
      } else if (r == 2) {
        openOnlinePage("personal/entry.php");
      } else if (r == 3) {
        openOnlinePage("personal/");
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 5: {  // login window
      if (m_iMsgWait != 0) {
        if (isDismiss()) {
          m_iMsgWait = 0;
          m_bRepaint = true;
        }
        return;
      }
      if (m_bLogin) {
        if (m_iYesNoY != 0) QVWnd::swapTextColor(m_iWndTitleLogin, m_iYesNoY == -1 ? 5 : 4);
        m_iYesNoY = 0;
        m_bYesNo = 0;
        m_iState = 7;
        m_bRepaint = true;
        return;
      }
      if (m_b2IME == 3) {
        storeField(m_iYesNoY == -1 ? LoginPass : LoginID, m_sIME.trim());
        m_b2IME = 0;
        setLoginWnd();
        m_bRepaint = true;
        return;
      }
      int r = checkYesNoKey(m_iWndTitleLogin, 0);
      if (r > 0 && m_iYesNoY != 0) {
        m_sIME = fieldText(m_iYesNoY == -1 ? LoginPass : LoginID);
        m_b2IME = 1;
      } else if (r == 1) {
        putMsg(TX("ログイン中……"), -1);
        m_iState = 6;
      } else if (r != 0) {
        m_iYesNoY = 0;
        m_bYesNo = 0;
        m_iState = 4;
      }
      return;
    }
    case 6: {  // logging in, once a paint has shown "ログイン中……"
      if (!m_bMsgPainted) return;
      if (auth()) {
        putMsg(TX("ログインしました"), -1);
        platform().storePassword(fieldText(LoginID)._toCP(), fieldText(LoginPass)._toCP());
      } else {
        putMsg(TX("ID又はPASSが違います"), -1);
        // The bar comes back with the selection moved up to the ID row, ready for a correction.
        startWndYesNo();
        QVWnd2::endCmd(m_iWndYesNo);
        QVWnd::setTextFC(m_iWndYesNo, 1, 0x666666);
        QVWnd::swapTextColor(m_iWndTitleLogin, 4);
        m_iYesNoY = -2;
      }
      saveStat();
      m_iState = 5;
      m_bRepaint = true;
      return;
    }
    case 7: {  // other menu, logged in
      if (m_iMsgWait != 0) {
        if (isDismiss()) {
          m_iMsgWait = 0;
          m_bRepaint = true;
        }
        return;
      }
      int r = checkWndKey(m_iWndTitleSonotaB);
      if (r < 0) {
        QVWnd2::startCmd(m_iWndTitleMenu);
        m_iState = 2;
      } else if (r == 1) {
        putMsg(TX("データ送信中……"), -1);
        m_iState = 8;
      } else if (r == 2) {
        putMsg(TX("データ受信中……"), -1);
        m_iState = 9;
      } else if (r == 3) {
        openOnlinePage("personal/");
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 8:  // uploading, once a paint has shown "データ送信中……"
      if (!m_bMsgPainted) return;
      putMsg(uploadSave(), -1);
      m_iState = 7;
      return;
    case 9:  // downloading, once a paint has shown "データ受信中……"
      if (!m_bMsgPainted) return;
      putMsg(downloadSave() ? TX("受信しました") : TX("受信できませんでした"), -1);
      m_iState = 7;
      return;
    case 10: {  // stage choice
      int r = checkWndKey(m_iWndChoice);
      if (r == 0) return;
      QVWnd2::erase(m_iWndChoice);
      m_iWndChoice = -1;
      if (r < 0) {
        m_iState = 3;
      } else {
        QVWnd2::endCmd(m_iWndTitleHajime);
        startScenario(r);
      }
      m_bRepaint = true;
      return;
    }
    case 11: {  // mesh-size menu
      static constexpr int kMesh[] = {400, 200, 100, 50, 25};
      int r = checkWndKey(m_iWndTitleChoMeshSize);
      if (r < 0) {
        QVWnd2::endCmd(m_iWndTitleChoMeshSize);
        m_iState = 3;
      } else if (r >= 1 && r <= 5) {
        m_swa[6] = static_cast<int16_t>(kMesh[r - 1]);
        switchMenu(m_iWndTitleChoMeshSize, m_iWndTitleChoMapSize);
        m_iState = 12;
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 12: {  // map-size menu
      int r = checkWndKey(m_iWndTitleChoMapSize);
      if (r < 0) {
        QVWnd2::endCmd(m_iWndTitleChoMapSize);
        m_iState = 3;
      } else if (r >= 1 && r <= 6) {
        m_swa[0] = m_swa[1] = static_cast<int16_t>(256 << (r - 1));
        switchMenu(m_iWndTitleChoMapSize, m_iWndTitleChoTimeScale);
        m_iState = 13;
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 13: {  // time-scale menu
      int r = checkWndKey(m_iWndTitleChoTimeScale);
      if (r < 0) {
        QVWnd2::endCmd(m_iWndTitleChoTimeScale);
        m_iState = 3;
      } else if (r >= 1 && r <= 6) {
        m_sba[17] = static_cast<int8_t>(7 - r);
        QVWnd2::endCmd(m_iWndTitleChoTimeScale);
        QVWnd2::endCmd(m_iWndTitleHajime);
        m_iState = 14;
      }
      if (r != 0) m_bRepaint = true;
      return;
    }
    case 18:  // stage cleared: the message waits for the dismiss input
      if (isDismiss()) {
        m_iMsgWait = 0;
        QVWnd2::startCmd(m_iWndEntryCmd);
        m_iState = 19;
        m_bRepaint = true;
      }
      return;
    case 19: {  // stage-end menu; cancel is ignored
      if (m_bRankPending) {
        // The ranking goes out once a paint has shown "ランキング送信中……"; then the title.
        if (!m_bMsgPainted) return;
        m_bRankPending = false;
        sendRank();
        if (m_bMsgPainted) m_iMsgWait = 0;  // no new message came: the sending one goes
        QVWnd2::startCmd(m_iWndTitleMenu);
        m_iState = 2;
        wm_size();
        m_bRepaint = true;
        return;
      }
      int r = checkWndKey(m_iWndEntryCmd);
      if (r == 1) {
        QVWnd2::endCmd(m_iWndEntryCmd);
        m_sba[6] = static_cast<int8_t>(m_sba[6] + 1);
        startGame_main1();
        startGame_main2();
      } else if (r == 2) {
        QVWnd2::endCmd(m_iWndEntryCmd);
        m_sba[6] = 0;
        m_iState = 17;
      } else if (r == 3) {
        QVWnd2::endCmd(m_iWndEntryCmd);
        putMsg(TX("ランキング送信中……"), -1);
        m_bRankPending = true;
      }
      if (r > 0) m_bRepaint = true;
      return;
    }
    default:
      return;
  }
}
