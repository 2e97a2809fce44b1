#pragma once
// The texts a club sets for its own copy: the start lines, the club lines of the main screen's
// banner and the repeater panel. Code page 850 bytes. Kept in one place so that a club can
// change them without touching the screens.

#include <array>
#include <string>

#include "platform/cp850.h"

namespace tavorin {

struct SiteTexts {
  // Start lines, written at column 10 of rows 1-5 before the tone dialog.
  std::string product = "Tavorin";
  std::string release = std::string("Versäo 1.01"_cp);
  std::array<std::string, 3> credits = {
      std::string("Feito para os alunos do curso de radioamador do clube"_cp),
      std::string("Autores: a equipe de instrutores de telegrafia"_cp),
      std::string("Contato: secretaria do clube, pelo telefone ou na sede"_cp),
  };

  // Banner lines: name, street address, city and telephone; each centred, within 76 columns.
  std::array<std::string, 3> club = {
      std::string("Clube de Radioamadores da Serra Azul - PY9TAV"_cp),
      std::string("Rua dos Telegrafistas, 73 - Centro"_cp),
      std::string("Vila Esperança - MG   Tel. (031) 5555-0173"_cp),
  };

  // Repeater panel: caption, frequency and offset, from column 59, at most 19 characters.
  std::array<std::string, 3> repeater = {
      std::string("Repetidora PY9RSA"_cp),
      std::string("Freq.: 146.730 MHz"_cp),
      std::string("Desvio: -600 kHz"_cp),
  };
};

}  // namespace tavorin
