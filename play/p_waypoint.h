// Waypoint tracks: the ride along a track of type-20 waypoints, and the route
// following of the type-430 circuit waypoints.
#pragma once

struct player_t;

// The power slot that holds the number of the next circuit waypoint of the
// player's route (the route number is boardclass).
constexpr int PW_NEXTWAYPOINT = 20;
// Type of the waypoints of a ridden track: threshold = track, health = number.
constexpr int MT_TRACKWAYPOINT = 20;
// A racer turns to the next circuit waypoint once this close (whole units).
constexpr int WAYPOINT_REACH = 142;

// One tic of a player whose object's target is a track waypoint: moves him
// toward it at |speed| (16.16) and on to the next one, or lets him go.
void P_RideWaypointTrack(player_t *player);
// Aims the player's object at the next circuit waypoint of his route and
// advances the route's number once he is close to it.
void P_FollowWaypointObjects(player_t *player);
