// Tests' way into the main window's state: the records it owns, its flags,
// its link to the telescope view, and the step a confirmed start dialog takes.
#pragma once

#include <memory>

#include "shell/mainwindow.h"

struct MainWindowTestAccess {
  explicit MainWindowTestAccess(shell::MainWindow& window)
      : login(window.login),
        obsDateTime(window.obsDateTime),
        options(window.options),
        observationWindow(window.observationWindow),
        uses256Colors(window.uses256Colors),
        loggedIn(window.loggedIn),
        started(window.started),
        redrawDC(window.redrawDC),
        window_(window) {}

  shell::LoginRecord& login;
  ephemeris::ObsDateTime& obsDateTime;
  options::OptionsRecord& options;
  telescope::ObservationWindow*& observationWindow;
  bool& uses256Colors;
  bool& loggedIn;
  bool& started;
  std::unique_ptr<platform::DisplayContext>& redrawDC;

  // What a confirmed start dialog leads to.
  void StartConfirmed() { window_.StartConfirmed(); }

 private:
  shell::MainWindow& window_;
};

inline MainWindowTestAccess StateOf(shell::MainWindow& window) { return MainWindowTestAccess(window); }
