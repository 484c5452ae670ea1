% ringmech: plug-ins for a two-dimensional ring of 80 four-sided cells.
%
% The layer: named arguments and results, no caller's array ever written
% (help ringmech.relax, say; help ringmech shows nothing in Octave)
%   ringmech.setup        - A circular ring, its profiles and measures.
%   ringmech.coefficients - The 18 coefficients of a ring, by name.
%   ringmech.forces       - Energy and forces of a ring, on copies.
%   ringmech.relax        - Relax a ring on copies, counting the steps.
%   ringmech.measure      - Lengths, cell areas and enclosed area of a ring.
%   ringmech.plot         - Draw a ring: both contours and the lateral edges.
%
% Plug-ins
%   RING_SETUP     - Initial circular ring, coefficient profiles and measures.
%   RING_FORCES    - Energy and forces of a ring, then its projection in place.
%   RING_RELAX     - Relax a ring by up to stepCount descent steps, in place.
%   RING_MEASURE   - Edge lengths, cell areas and enclosed area of a ring.
%   ringmech_relax - Compiled helper of ringmech.relax: RING_RELAX on copies.
%
% Release
%   ringmech.version  - Version of ringmech, e.g. '1.0.0'.
%   ringmech.selftest - Check the plug-ins on the path against the golden file.
%
% The ring lies between contour A (outside) and contour B (inside), 80 nodes
% each; every per-node argument has at least 80 elements. RING_FORCES and
% RING_RELAX write the ring (and RING_RELAX its energy) into the caller's
% arrays IN PLACE: pass arrays that no other variable shares (see
% help RING_RELAX), or use the layer, which copies. Every plug-in checks its
% arguments before it creates or changes anything and raises
% NAME:invalidArgument, or for RING_FORCES and RING_RELAX also
% NAME:sharedArgument; the layer checks its own and raises ringmech:<mnemonic>.
% The four plug-ins agree bit for bit on the lengths, areas, forces and
% energies they share. The model, every energy term and force and what each
% coefficient does, is described in doc/model.md of the source tree.
%
% License: BSD-3-Clause.
