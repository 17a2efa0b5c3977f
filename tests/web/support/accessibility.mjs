// The page as assistive technology sees it: Chromium's accessibility tree, read through the
// DevTools protocol's Accessibility domain.

// Every node of the page's accessibility tree, each with its role, name, properties and the
// chain of its ancestors' roles, ignored nodes left out.
export async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Accessibility.enable');
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const ancestors = (node) => {
      const roles = [];
      for (let up = byId.get(node.parentId); up; up = byId.get(up.parentId)) roles.push(up.role?.value);
      return roles;
    };
    return nodes.filter((node) => !node.ignored).map((node) => ({
      role: node.role?.value,
      name: node.name?.value ?? '',
      properties: Object.fromEntries((node.properties || []).map((p) => [p.name, p.value?.value])),
      ancestors: ancestors(node),
    }));
  } finally {
    await cdp.detach();
  }
}

// The nodes of one role.
export async function withRole(page, role) {
  return (await accessibilityTree(page)).filter((node) => node.role === role);
}

// The element that has the focus, or null (the page's own root counts as focused whenever the
// page has the focus, so it is not the answer).
export async function focusedNode(page) {
  return (await accessibilityTree(page)).find((node) => node.properties.focused === true &&
                                                       node.role !== 'RootWebArea') ?? null;
}
