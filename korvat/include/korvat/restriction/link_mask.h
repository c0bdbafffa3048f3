#pragma once
// The relation mask: how the rectangle of a first object A stands to that of
// a second object B, as twelve relations. A relation is named by a quantity
// of A and the compared quantity of B (L, T, R, B edges, X, Y centres, H
// height, W width). Its LE bit in the low half says A's <= B's, its GR bit in
// the high half A's >= B's; both together mean equal.
//
// The GR bit of a relation is the LE bit of its mirror (LR against RL, TB
// against BT, the others against themselves) moved up 16 bits, so the mask
// of B against A is the mask of A against B with its halves exchanged.

#include <cstdint>

inline constexpr uint32_t LL_LE = 0x1;
inline constexpr uint32_t RL_LE = 0x2;
inline constexpr uint32_t LR_LE = 0x4;
inline constexpr uint32_t RR_LE = 0x8;
inline constexpr uint32_t TT_LE = 0x10;
inline constexpr uint32_t BT_LE = 0x20;
inline constexpr uint32_t TB_LE = 0x40;
inline constexpr uint32_t BB_LE = 0x80;
inline constexpr uint32_t XX_LE = 0x100;
inline constexpr uint32_t YY_LE = 0x200;
inline constexpr uint32_t HH_LE = 0x400;
inline constexpr uint32_t WW_LE = 0x800;

inline constexpr uint32_t LL_GR = 0x10000;
inline constexpr uint32_t LR_GR = 0x20000;
inline constexpr uint32_t RL_GR = 0x40000;
inline constexpr uint32_t RR_GR = 0x80000;
inline constexpr uint32_t TT_GR = 0x100000;
inline constexpr uint32_t TB_GR = 0x200000;
inline constexpr uint32_t BT_GR = 0x400000;
inline constexpr uint32_t BB_GR = 0x800000;
inline constexpr uint32_t XX_GR = 0x1000000;
inline constexpr uint32_t YY_GR = 0x2000000;
inline constexpr uint32_t HH_GR = 0x4000000;
inline constexpr uint32_t WW_GR = 0x8000000;

inline constexpr uint32_t LL_EQ = LL_LE | LL_GR;
inline constexpr uint32_t LR_EQ = LR_LE | LR_GR;
inline constexpr uint32_t RL_EQ = RL_LE | RL_GR;
inline constexpr uint32_t RR_EQ = RR_LE | RR_GR;
inline constexpr uint32_t TT_EQ = TT_LE | TT_GR;
inline constexpr uint32_t TB_EQ = TB_LE | TB_GR;
inline constexpr uint32_t BT_EQ = BT_LE | BT_GR;
inline constexpr uint32_t BB_EQ = BB_LE | BB_GR;
inline constexpr uint32_t XX_EQ = XX_LE | XX_GR;
inline constexpr uint32_t YY_EQ = YY_LE | YY_GR;
inline constexpr uint32_t HH_EQ = HH_LE | HH_GR;
inline constexpr uint32_t WW_EQ = WW_LE | WW_GR;

// The groups by which a mask is tested: left and right edges, top and bottom
// edges, centres, sizes. Bits 12-15 and 28-31 carry no relation.
inline constexpr uint32_t LINK_GROUP_LR = 0x000F000F;
inline constexpr uint32_t LINK_GROUP_TB = 0x00F000F0;
inline constexpr uint32_t LINK_GROUP_XY = 0x03000300;
inline constexpr uint32_t LINK_GROUP_HW = 0x0C000C00;
inline constexpr uint32_t LINK_RELATIONS = 0x0FFF0FFF;

// Asks a link check for every relation.
inline constexpr uint32_t LINK_ASK_ALL = 0xFFFFFFFF;

// The mask of an atom with itself: every like quantity equal, and each edge
// no further than the opposite edge (LR_LE, RL_GR, TB_LE, BT_GR).
inline constexpr uint32_t LINK_SELF = 0x0FDD0FDD;

// The mask of B against A from the mask of A against B.
constexpr uint32_t LinkMaskMirror(uint32_t mask)
{
    return (mask << 16) | (mask >> 16);
}
