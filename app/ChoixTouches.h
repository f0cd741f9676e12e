#pragma once

#include "game/Tstade.h"

#include <QByteArray>

#include <cstdint>

// Which keys the letters on the screen show, each as the byte it types (the byte a keyboard's
// key types): plain functions of the game state, so that any word can be checked.

// The key that types a character of a name in a lettering: capitals draw an accented letter
// as its plain one, and its plain key types it.
uint8_t toucheDe(uint8_t c, uint8_t lettrage);

// Every letter from a to z, then the accented letters of the current name in the order they
// come in it; none in capitals, whose plain keys type them.
QByteArray toutesLesTouches(const EtatJeu &etat);

// Four to six keys for the youngest, shuffled by the seed (one a word, so that each word
// brings a new order, and a key stays where it was while the word is played): the letters
// still hidden (the next one only, from exercise 4 on, where letters go from left to right),
// at most four of them, among plain letters that are not hidden ones, two at least, four in
// all at least. A finished word gets four plain letters.
QByteArray quelquesTouches(const EtatJeu &etat, uint32_t graine);
