% ringmech: plug-ins for a two-dimensional ring of 80 four-sided cells.
%
% Plug-ins
%   RING_SETUP    - Initial circular ring, coefficient profiles and measures.
%   RING_FORCES   - Energy and forces of a ring, then its projection in place.
%   RING_RELAX    - Relax a ring by up to stepCount descent steps, in place.
%   RING_MEASURE  - Edge lengths, cell areas and enclosed area of a ring.
%
% Release
%   ringmech.version - Version of ringmech, e.g. '1.0.0'.
%
% The ring lies between contour A (outside) and contour B (inside), 80 nodes
% each; every per-node argument has at least 80 elements. RING_FORCES and
% RING_RELAX write the ring (and RING_RELAX its energy) into the caller's
% arrays IN PLACE: pass arrays that no other variable shares (see
% help RING_RELAX). Every plug-in checks its arguments before it creates or
% changes anything and raises NAME:invalidArgument, or for RING_FORCES and
% RING_RELAX also NAME:sharedArgument. The four plug-ins agree bit for bit on
% the lengths, areas, forces and energies they share.
%
% License: BSD-3-Clause.
