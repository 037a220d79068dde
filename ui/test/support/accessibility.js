// The page as a screen reader gets it: the browser's own accessibility tree, without the nodes it leaves out.
export async function accessibleNodes(page) {
  const session = await page.context().newCDPSession(page);
  try {
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    return nodes
      .filter((node) => !node.ignored)
      .map((node) => ({
        role: node.role?.value ?? '',
        name: node.name?.value ?? '',
        description: node.description?.value ?? '',
        properties: Object.fromEntries((node.properties ?? []).map((property) => [property.name, property.value.value])),
      }));
  } finally {
    await session.detach();
  }
}

export async function accessibleNames(page, role) {
  return (await accessibleNodes(page)).filter((node) => node.role === role).map((node) => node.name);
}
